// The switchers' input and output views edited as a user edits them, on the object
// model's fixtures: the level columns, the normalised physical inputs and the
// groups, the rename rule, the row warnings and the shared security settings.
#include <gtest/gtest.h>

#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using platform::ui::Answer;

const char* const kRenameInput = "Renaming a Logical Input is not allowed if the name of the new";
const char* const kRenameOutput = "Renaming a Logical Output is not allowed if the name of the new";
const char* const kDeleteAsk = "Warning:  Deleting (or inserting) rows will require";
const char* const kInsertAsk = "Warning:  Inserting (or deleting) rows will require";

class SwitcherIOViewsTest : public ViewsTest {
 protected:
  // Types text into a cell and commits it by moving to the cell on its right.
  static void typeIn(BaseView& view, int row, int col, const std::string& text) {
    auto& g = *view.FlexGrid;
    g.Select(row, col, row, col);
    for (unsigned char c : text) g.typeKey(c);
    g.Select(row, col + 1, row, col + 1);
  }
  // Types text that a check or the rename rule refuses; Escape then drops it.
  static void refusedIn(BaseView& view, int row, int col, const std::string& text) {
    auto& g = *view.FlexGrid;
    g.Select(row, col, row, col);
    for (unsigned char c : text) g.typeKey(c);
    g.Select(row, col + 1, row, col + 1);
    g.pressKey(platform::ui::keys::Escape);
  }
  // Enter on the last row, no edit open: a new row below it.
  static int addRow(BaseView& view) {
    view.FlexGrid->Select(view.LastRow(), 1, view.LastRow(), 1);
    press(view, platform::ui::keys::Return);
    return view.LastRow();
  }
  static std::vector<std::string> headings(BaseView& view) {
    std::vector<std::string> h;
    for (int c = 1; c <= view.LastColumn(); ++c) h.push_back(view.FlexGrid->TextMatrix(0, c));
    return h;
  }
  // Adds a level to a switcher, or deletes one, in one change bracket of the document.
  RowPtr addLevel(const std::string& switcher, const std::string& level) {
    doc_->BeginChanges();
    auto row = orin::model::fixtures::AddLevel(*doc_, switcher, level, nullptr, SWITDESC_DRIVER_BINARY, 9);
    doc_->EndChanges();
    return row;
  }
  void deleteRow(const RowPtr& row) {
    doc_->BeginChanges();
    row->GetTable()->DeleteRow(row, EVENTSOURCE_APPLICATION);
    doc_->EndChanges();
  }
  RowPtr level(const std::string& switcher, const std::string& name) {
    return FindLevel(doc_->Table(TABLE_SWITCHERDESCRIPTION), switcher, name);
  }
};

// --- Switcher input ----------------------------------------------------------------

TEST_F(SwitcherIOViewsTest, TypedPhysicalInputsAreNormalisedAndGroupsStand) {
  load("pathfinding");
  auto view = open(TABLE_SWITCHERINPUT, "STUDIO");
  ASSERT_TRUE(view);
  ASSERT_EQ(headings(*view), (std::vector<std::string>{"Logical Input Name", "VIDEO"}));
  ASSERT_FALSE(view->FlexGrid->listEntries(2).empty()) << "the groups that arrive at STUDIO's VIDEO are listed";
  struct Case {
    std::string typed, shown;
  };
  // Each refused case leaves what the case before it left.
  const Case cases[] = {
      {"12", "012"},       {"7p", "007p"},   {"12P", "012p"}, {"1234I", "1234i"}, {"9999", "9999"},
      {"0", "000"},        {"12345", "000"}, {"10000", "000"}, {"12p3", "012p"},  {"12ip", "000p"},
      {"12x", "000p"},     {"p1", "000p"},    {" 7p ", "007p"},
  };
  for (const auto& c : cases) {
    typeIn(*view, 1, 2, c.typed);
    EXPECT_EQ(shown(*view, 1, 2), c.shown) << c.typed;
  }
  // A group picked stands; a refused edit over it puts it back; the group's name in
  // another case is no group and no physical input.
  ASSERT_TRUE(pick(*view, 1, 2, "TIE2"));
  EXPECT_EQ(shown(*view, 1, 2), "TIE2");
  typeIn(*view, 1, 2, "12345");
  EXPECT_EQ(shown(*view, 1, 2), "TIE2");
  typeIn(*view, 1, 2, "tie2");
  EXPECT_EQ(shown(*view, 1, 2), "TIE2");
  // Clearing is accepted.
  view->FlexGrid->Select(1, 2, 1, 2);
  press(*view, platform::ui::keys::Delete);
  EXPECT_EQ(shown(*view, 1, 2), "");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SwitcherIOViewsTest, AppliedLevelsReachTheSwitcherInputRows) {
  load("pathfinding");
  // A group's name may be longer than a typed physical input.
  for (const auto& g : doc_->Table(TABLE_PATHFINDINGSEQ)->Rows())
    if (g->Name() == "TIE2") {
      doc_->BeginChanges();
      g->SetValue(PATHFINDINGSEQ_PROP_GROUPNAME, Value(std::string("LONGNAME")));
      g->Update(EVENTSOURCE_APPLICATION);
      doc_->EndChanges();
    }
  auto view = open(TABLE_SWITCHERINPUT, "STUDIO");
  ASSERT_TRUE(view);
  const int32_t video = level("STUDIO", "VIDEO")->Id();
  typeIn(*view, 1, 2, "OVER");  // a listed group's name, typed
  typeIn(*view, 2, 2, "12");
  ASSERT_TRUE(pick(*view, 3, 2, "LONGNAME"));
  EXPECT_EQ(shown(*view, 3, 2), "LONGNAME");
  command(*view, UserCommand::APPLY);
  EXPECT_FALSE(view->IsTableDirty());
  auto rows = doc_->Table(TABLE_SWITCHERINPUT, Value("STUDIO"))->Rows();
  ASSERT_GE(rows.size(), 3u);
  auto groupOf = [&](const RowPtr& row) {
    const Value v = row->GetValue(video);
    return v.IsRow() && v.Row() ? v.Row()->Name() : "not a group: " + ToText(v);
  };
  EXPECT_EQ(groupOf(rows[0]), "OVER");
  EXPECT_EQ(ToText(rows[1]->GetValue(video)), "012");
  EXPECT_EQ(groupOf(rows[2]), "LONGNAME");
}

TEST_F(SwitcherIOViewsTest, AnAppliedInputMayNotTakeAnotherLogicalInputsName) {
  load("pathfinding");
  auto view = open(TABLE_SWITCHERINPUT, "MCR");
  ASSERT_TRUE(view);
  ASSERT_EQ(shown(*view, 1, 1), "CAM1");
  // CAM3 is a logical input of STUDIO's table.
  ui_.expectMessageBox(kRenameInput, Answer::Ok);
  refusedIn(*view, 1, 1, "CAM3");
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(shown(*view, 1, 1), "CAM1");
  ASSERT_EQ(ui_.shownBoxes().size(), 1u);
  EXPECT_NE(ui_.shownBoxes()[0].text.find("Logical Input \"CAM3\" already exists."), std::string::npos);
  // The same name again is no rename; a new row may join CAM3.
  typeIn(*view, 1, 1, "CAM1");
  ui_.expectMessageBox(kInsertAsk, Answer::Ok);
  const int row = addRow(*view);
  typeIn(*view, row, 1, "CAM3");
  EXPECT_EQ(shown(*view, row, 1), "CAM3");
  // Blank and repeated names.
  addRow(*view);
  ui_.expectMessageBox("That name is already being used by another input.  Each input's name must be unique.",
                       Answer::Ok);
  refusedIn(*view, row + 1, 1, "CAM3");
  EXPECT_EQ(ui_.verify(), "");
  const auto* d = described(TABLE_SWITCHERINPUT, "MCR");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->ActiveChecks().size(), 2u);
  EXPECT_EQ(d->ActiveChecks()[0]->message,
            "The input's name cannot be left blank.  Please enter a name for the input.");
  view->FlexGrid->Select(row + 1, 1, row + 1, view->LastColumn());
  view->UserEdit->DeleteRows(0, 0, true);
  // A renamed applied row to a name no logical input has is accepted and renames it.
  typeIn(*view, 1, 1, "CAM9");
  command(*view, UserCommand::APPLY);
  std::string name = "CAM9";
  EXPECT_TRUE(LogicalInput(doc_->Table(TABLE_LOGICALINPUT), name, false));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SwitcherIOViewsTest, TheFirstInsertOrDeleteAsksOnceAnInsertDuringAnEditAfterIt) {
  load("switcher-io");
  {
    auto view = open(TABLE_SWITCHERINPUT, "MCR");
    ASSERT_TRUE(view);
    const int rows = view->LastRow();
    ui_.expectMessageBox(kDeleteAsk, Answer::Cancel);
    view->FlexGrid->Select(2, 1, 2, view->LastColumn());
    view->UserEdit->DeleteRows(0, 0, true);
    EXPECT_EQ(view->LastRow(), rows);
    ui_.expectMessageBox(kDeleteAsk, Answer::Ok);
    view->UserEdit->DeleteRows(0, 0, true);
    // Neither an insertion nor a deletion asks again.
    view->UserEdit->InsertRows(1, 1, true);
    view->FlexGrid->Select(3, 1, 3, view->LastColumn());
    view->UserEdit->DeleteRows(0, 0, true);
    EXPECT_EQ(ui_.verify(), "");
    EXPECT_EQ(ui_.shownBoxes().size(), 2u);
    main_->CloseAllViews();
  }
  // Enter in the last row during an edit adds a row: one OK-only notice after the edit.
  auto view = open(TABLE_SWITCHERINPUT, "STUDIO");
  ASSERT_TRUE(view);
  ui_.expectMessageBox(kInsertAsk, Answer::Ok);
  edit(*view, view->LastRow(), 1, "CAM5");
  EXPECT_EQ(ui_.verify(), "");
  ASSERT_EQ(ui_.shownBoxes().size(), 3u);
  EXPECT_EQ(ui_.shownBoxes().back().buttons, platform::ui::Buttons::Ok) << "a notice after the edit";
  EXPECT_EQ(ui_.shownBoxes().front().buttons, platform::ui::Buttons::OkCancel);
  ui_.expectMessageBox(kInsertAsk, Answer::Ok);
  view->UserEdit->InsertRows(1, 1, true);
  EXPECT_NE(ui_.verify(), "") << "no further warning after the notice";
}

TEST_F(SwitcherIOViewsTest, TheLevelColumnsFollowTheSwitcherDescription) {
  load("switcher-io");
  auto mcr = open(TABLE_SWITCHERINPUT, "MCR");
  auto studio = open(TABLE_SWITCHERINPUT, "STUDIO");
  auto outputs = open(TABLE_SWITCHEROUTPUT, "MCR");
  ASSERT_TRUE(mcr && studio && outputs);
  EXPECT_EQ(headings(*mcr), (std::vector<std::string>{"Logical Input Name", "VIDEO", "KEY"}));
  EXPECT_EQ(shown(*mcr, 2, 3), "002I");
  const int heading = outputs->FlexGrid->RowHeight(0);
  EXPECT_GT(heading, outputs->FlexGrid->RowHeight(1)) << "two lines for \"Security\" and \"Board\"";
  // A level of MCR's own; one of another switcher rebuilds to the same columns.
  addLevel("MCR", "AUX");
  EXPECT_EQ(headings(*mcr), (std::vector<std::string>{"Logical Input Name", "VIDEO", "KEY", "AUX"}));
  EXPECT_EQ(shown(*mcr, 2, 3), "002I") << "the cells are filled again";
  EXPECT_EQ(headings(*outputs).size(), 7u);
  EXPECT_EQ(outputs->FlexGrid->RowHeight(0), heading) << "kept through the rebuild";
  addLevel("STUDIO", "KEY");
  EXPECT_EQ(headings(*mcr), (std::vector<std::string>{"Logical Input Name", "VIDEO", "KEY", "AUX"}));
  EXPECT_EQ(headings(*studio), (std::vector<std::string>{"Logical Input Name", "VIDEO", "KEY"}));
  // A level typed for "mcr" joins the switcher MCR (the switcher table finds switchers
  // without regard to case), so its switcher reads "MCR" and the column is MCR's.
  addLevel("mcr", "LOWER");
  EXPECT_EQ(headings(*mcr).back(), "LOWER");
  // STUDIO's VIDEO level goes: the name column alone, and help for its id asserts.
  auto video = level("STUDIO", "VIDEO");
  const int32_t id = video->Id();
  EXPECT_EQ(help(*studio, id), "The physical input or path finding group on the \"VIDEO\" level that is used by the "
                               "logical input.");
  deleteRow(video);
  EXPECT_EQ(headings(*studio), (std::vector<std::string>{"Logical Input Name", "KEY"}));
  EXPECT_EQ(help(*studio, id), "");
  EXPECT_EQ(traceCount("nPropertyId=" + std::to_string(id)), 1);
}

// --- Switcher output ---------------------------------------------------------------

TEST_F(SwitcherIOViewsTest, ANewOutputTakesTheSecuritySettingsOfItsLogicalOutput) {
  load("switcher-io");
  std::string mon2 = "MON2";
  auto logical = LogicalOutput(doc_->Table(TABLE_LOGICALOUTPUT), mon2, false);
  ASSERT_TRUE(logical);
  RowPtr lx;
  for (const auto& b : doc_->Table(TABLE_NETWORKDESCRIPTION)->Rows())
    if (b->Name() == "LX1")
      lx = b;
  doc_->BeginChanges();
  logical->SetValue(LOGOUT_PROP_BOARD, Value(lx));
  logical->SetValue(LOGOUT_PROP_PASSWORD, Value(std::string("7")));
  logical->Update(EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  auto view = open(TABLE_SWITCHEROUTPUT, "STUDIO");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->FlexGrid->TextMatrix(0, 2), "Security\r\nBoard");
  ui_.expectMessageBox(kInsertAsk, Answer::Ok);
  const int row = addRow(*view);
  addRow(*view);
  addRow(*view);
  typeIn(*view, row, 1, "MON2");
  EXPECT_EQ(shown(*view, row, 2), "LX1");
  EXPECT_EQ(shown(*view, row, 3), "-");
  EXPECT_EQ(shown(*view, row, 4), "7");
  EXPECT_EQ(shown(*view, row, 5), "") << "no level cell is filled";
  // An unknown name fills nothing; nor does an edit of the board of an empty row.
  typeIn(*view, row + 1, 1, "MON9");
  EXPECT_EQ(shown(*view, row + 1, 2), " ") << "the blank entry";
  EXPECT_EQ(shown(*view, row + 1, 3), "-");
  EXPECT_EQ(shown(*view, row + 1, 4), "");
  ASSERT_TRUE(pick(*view, row + 2, 2, "RV1"));
  EXPECT_EQ(shown(*view, row + 2, 1), "");
  EXPECT_EQ(shown(*view, row + 2, 4), "");
  // An applied output may not take another logical output's name.
  ui_.expectMessageBox(kRenameOutput, Answer::Ok);
  refusedIn(*view, 1, 1, "MON2");
  EXPECT_EQ(shown(*view, 1, 1), "MON1");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SwitcherIOViewsTest, SecuritySettingsAreSharedAndLevelsShowThreeDigits) {
  load("switcher-io");
  {
    // MCR's MON1 holds both a board and a type: the table's validation marks both cells.
    auto mcr = open(TABLE_SWITCHEROUTPUT, "MCR");
    ASSERT_TRUE(mcr);
    ASSERT_EQ(shown(*mcr, 1, 1), "MON1");
    EXPECT_EQ(mcr->ErrorTip(1, 2), "Either the security board or the security type must be left blank.");
    EXPECT_EQ(mcr->ErrorTip(1, 3), "Either the security board or the security type must be left blank.");
    main_->CloseAllViews();
  }
  auto studio = open(TABLE_SWITCHEROUTPUT, "STUDIO");
  ASSERT_TRUE(studio);
  typeIn(*studio, 1, 4, "9");
  typeIn(*studio, 1, 5, "7");
  EXPECT_EQ(shown(*studio, 1, 5), "7") << "the view does not reformat";
  command(*studio, UserCommand::APPLY);
  EXPECT_FALSE(studio->IsTableDirty());
  main_->CloseAllViews();
  auto mcr = open(TABLE_SWITCHEROUTPUT, "MCR");
  ASSERT_TRUE(mcr);
  EXPECT_EQ(shown(*mcr, 1, 4), "9") << "the password is the logical output's";
  // Both a board and a type, set in the view, are applied and marked.
  ASSERT_TRUE(pick(*mcr, 2, 2, "LX1"));
  ASSERT_TRUE(pick(*mcr, 2, 3, "LX"));
  command(*mcr, UserCommand::APPLY);
  EXPECT_FALSE(mcr->IsTableDirty());
  EXPECT_EQ(mcr->ErrorTip(2, 2), "Either the security board or the security type must be left blank.");
  EXPECT_EQ(mcr->ErrorTip(2, 3), "Either the security board or the security type must be left blank.");
  main_->CloseAllViews();
  studio = open(TABLE_SWITCHEROUTPUT, "STUDIO");
  EXPECT_EQ(shown(*studio, 1, 5), "007");
}

TEST_F(SwitcherIOViewsTest, OutputHelp) {
  load("switcher-io");
  auto view = open(TABLE_SWITCHEROUTPUT, "MCR");
  ASSERT_TRUE(view);
  EXPECT_TRUE(help(*view, SWITOUT_PROP_PASSWORD).starts_with("The password level necessary"));
  EXPECT_EQ(help(*view, level("MCR", "KEY")->Id()),
            "The physical output on the \"KEY\" level that is used by the logical output.");
}

}  // namespace
}  // namespace orin::editor::testing
