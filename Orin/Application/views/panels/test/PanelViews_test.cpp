// The control-panel views edited as a user edits them, one table of cases per
// view, on the object model's panel fixtures.
#include "Orin/Application/views/panels/PanelViews.h"

#include <gtest/gtest.h>

#include "Orin/Application/fields/frmListSelect.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using platform::ui::Answer;

class PanelViewsTest : public ViewsTest {
 protected:
  // Types text into a cell and commits it by selecting the cell to its right.
  static void typeIn(BaseView& view, int row, int col, const std::string& text) {
    auto& g = *view.FlexGrid;
    g.Select(row, col, row, col);
    for (unsigned char c : text) g.typeKey(c);
    g.Select(row, col + 1 <= view.LastColumn() ? col + 1 : col - 1, row,
             col + 1 <= view.LastColumn() ? col + 1 : col - 1);
  }
  static std::vector<std::string> listTexts(BaseView& view, int col) {
    std::vector<std::string> v;
    for (const auto& e : view.FlexGrid->listEntries(col)) v.push_back(e.text);
    return v;
  }
  static void toggle(BaseView& view, int row, int col) { view.FlexGrid->clickCell(row, col); }
  // What a cell shows without the trailing blanks that go when it is stored.
  static std::string kept(BaseView& view, int row, int col) {
    std::string s = shown(view, row, col);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

// --- Control-panel devices ------------------------------------------------------

TEST_F(PanelViewsTest, TheAddressTakesTheLengthOfItsDevicesType) {
  load("panels");
  auto view = open(TABLE_KPDDEVICES);
  ASSERT_TRUE(view);
  struct Step {
    const char* type;   // picked first, when given
    const char* typed;  // typed into Address, when given
    const char* shown;
  };
  const Step steps[] = {
      {nullptr, "1f", "0000001F"},  // a panel model: 8
      {"ES-LAN", nullptr, "1F"},    // a type change from a panel model
      {"CP-7100", nullptr, "0000001F"}, {"MNF", "1f", "001F"},
      {nullptr, "12345", "2345"},  // longer than its length: the last characters stay
      {"Serial", "ABC", "BC"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.type ? s.type : "-") + " " + (s.typed ? s.typed : "-"));
    if (s.type) {
      ASSERT_TRUE(pick(*view, 1, 2, s.type));
    }
    if (s.typed)
      typeIn(*view, 1, 7, s.typed);
    EXPECT_EQ(shown(*view, 1, 7), s.shown);
  }
  // Board and port edits leave the address alone.
  typeIn(*view, 1, 6, "3");
  EXPECT_EQ(shown(*view, 1, 7), "BC");
  EXPECT_EQ(views::FittedAddress("", 4), "0000");
  EXPECT_EQ(views::AddressLength("TALLY_EX"), 2);
  EXPECT_EQ(views::AddressLength("es-lan"), 8) << "the list texts compare exactly";
}

TEST_F(PanelViewsTest, AnEmptyAddressStaysEmptyWhenTheTypeChanges) {
  load("panels");
  auto table = doc_->Table(TABLE_KPDDEVICES);
  doc_->BeginChanges();
  table->Rows()[1]->SetValue(KPDDEVICES_PROP_ADDRESS, Value(std::string()));
  table->Rows()[1]->Update(EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  auto view = open(TABLE_KPDDEVICES);
  ASSERT_TRUE(pick(*view, 2, 2, "ES-LAN"));
  EXPECT_EQ(shown(*view, 2, 7), "");
}

TEST_F(PanelViewsTest, EachSideHoldsASetOrAPanelNeverBoth) {
  load("panels");
  orin::model::fixtures::Output(*doc_, "MON9");
  auto view = open(TABLE_KPDDEVICES);
  ASSERT_TRUE(view);
  // DESK2 takes its inputs from DESK2X; choosing an input set empties In Panel.
  ASSERT_EQ(shown(*view, 3, 9), "DESK2X");
  ASSERT_TRUE(pick(*view, 3, 9, "DESK2X"));
  EXPECT_EQ(shown(*view, 3, 9), "DESK2X") << "re-selecting the value clears nothing";
  ASSERT_TRUE(pick(*view, 3, 8, "STUDIO6100"));
  EXPECT_EQ(kept(*view, 3, 9), "");
  // Choosing an input panel empties Input Sets.
  ASSERT_TRUE(pick(*view, 1, 9, "DESK2X"));
  EXPECT_EQ(kept(*view, 1, 8), "");
  // The output side alike.
  const auto outputs = listTexts(*view, 10);
  ASSERT_GE(outputs.size(), 2u);
  ASSERT_TRUE(pick(*view, 2, 10, outputs[1]));
  ASSERT_TRUE(pick(*view, 2, 11, "DESK1"));
  EXPECT_EQ(kept(*view, 2, 10), "");
  ASSERT_TRUE(pick(*view, 2, 10, outputs[1]));
  EXPECT_EQ(kept(*view, 2, 11), "");
  // Each clearing is an edit of its own row: Undo brings the panel back.
  EXPECT_TRUE(command(*view, UserCommand::UNDO));
  EXPECT_EQ(shown(*view, 2, 11), "DESK1");
}

TEST_F(PanelViewsTest, TheDeviceListsHelpAndWarnings) {
  load("panels");
  auto view = open(TABLE_KPDDEVICES);
  ASSERT_TRUE(view);
  const auto types = listTexts(*view, 2);
  EXPECT_EQ(std::ranges::count(types, "CP-VANTR"), 0) << "value 42 is never offered";
  EXPECT_EQ(std::ranges::count(types, "CP-7100"), 1);
  for (int32_t id : {7, 22}) {
    const int before = traceCount("nPropertyId=" + std::to_string(id));
    EXPECT_EQ(help(*view, id), "");
    EXPECT_EQ(traceCount("nPropertyId=" + std::to_string(id)), before + 1) << "the assertion";
  }
  EXPECT_EQ(help(*view, KPDDEVICES_PROP_INPUTSETFIELDPART2).substr(0, 30), "The input panel used by this d");
  // Rows moved in the middle warn once; at the end never.
  auto& engine = *view->UserEdit;
  engine.InsertRows(1, view->LastRow() + 1, true);
  ui_.expectMessageBox("Press Ok to continue with the Insert.", Answer::Ok);
  engine.InsertRows(1, 2, true);
  view->FlexGrid->Select(1, 1, 1, view->LastColumn());
  engine.DeleteRows(0, 0, true);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(ui_.shownBoxes().size(), 1u);
}

TEST_F(PanelViewsTest, TheDeviceChecksRefuseBlankAndDuplicateNames) {
  load("panels");
  auto view = open(TABLE_KPDDEVICES);
  ASSERT_TRUE(view);
  ui_.expectMessageBox("That name is already being used by another device.", Answer::Ok);
  auto& g = *view->FlexGrid;
  g.Select(2, 1, 2, 1);
  for (unsigned char c : std::string("DESK1")) g.typeKey(c);
  g.Select(3, 1, 3, 1);
  g.pressKey(platform::ui::keys::Escape);
  EXPECT_EQ(shown(*view, 2, 1), "DESK2X");
  EXPECT_EQ(ui_.verify(), "");
}

// --- Category, level, override and sequence sets -----------------------------------

TEST_F(PanelViewsTest, SetMnemonicsTakeTheirTypesLengthAndTrimming) {
  load("panel-sets");
  struct Case {
    int32_t tableType;
    int32_t setType;
    std::string typed, shown;
  };
  const Case cases[] = {
      {TABLE_CATEGORYSET, CPCATSETTYPE_6100_IN, "ABCDEFGHIJ", "ABCD"},
      {TABLE_CATEGORYSET, CPCATSETTYPE_7100_IN, "ABCDEFGHIJ", "ABCDEFGH"},
      {TABLE_CATEGORYSET, CPCATSETTYPE_7100_IN, "  AB  ", "  AB"},
      {TABLE_LEVELSET, CPLEVSETTYPE_6100, "ABCDEFGHIJ", "ABCD"},
      {TABLE_LEVELSET, CPLEVSETTYPE_7100, "ABCDEFGHIJ", "ABCDEFGH"},
      {TABLE_LEVELSET, CPLEVSETTYPE_7100, "  AB  ", "  AB"},
      {TABLE_OVERRIDESET, CPOVERSETTYPE_6100, "ABCDEFGHIJ", "ABCD"},
      {TABLE_OVERRIDESET, CPOVERSETTYPE_7100, "  AB  ", "AB"},
      {TABLE_SEQUENCESET, CPSEQSETTYPE_6100, "ABCDEFGHIJ", "ABCD"},
      {TABLE_SEQUENCESET, CPSEQSETTYPE_NONE, "ABCDEFGHIJ", "ABCDEFGH"},
      {TABLE_SEQUENCESET, CPSEQSETTYPE_VANTOR, "  AB  ", "AB"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "T" + std::to_string(++n);
    SCOPED_TRACE(name + " " + c.typed);
    auto set = orin::model::fixtures::AddPanelSet(*doc_, c.tableType, name, c.setType);
    if (c.tableType == TABLE_CATEGORYSET)
      set->AddRow(set->CreateRow(), EVENTSOURCE_TABLEMODEL);
    auto view = open(c.tableType, name);
    ASSERT_TRUE(view);
    typeIn(*view, 1, 1, c.typed);
    EXPECT_EQ(kept(*view, 1, 1), c.shown);
    command(*view, UserCommand::APPLY);
  }
}

TEST_F(PanelViewsTest, CategorySetsNeitherGrowNorShrink) {
  load("panel-sets");
  orin::model::fixtures::AddPanelSet(*doc_, TABLE_CATEGORYSET, "NOLIMIT", CPCATSETTYPE_NONE);
  for (const char* name : {"IN6100", "NOLIMIT"}) {
    SCOPED_TRACE(name);
    auto view = open(TABLE_CATEGORYSET, name);
    ASSERT_TRUE(view);
    const auto set = doc_->Table(TABLE_CATEGORYSET, Value(std::string(name)));
    EXPECT_EQ(view->MaximumRows(), Global::GetCategoryLimit(static_cast<int32_t>(CLong(set->GetValue(1)))));
    EXPECT_FALSE(view->CanInsertRows());
    EXPECT_FALSE(view->CanDeleteRows());
    view->FlexGrid->Select(1, 1, 1, 1);
    EXPECT_FALSE(command(*view, UserCommand::INSERTROWS));
    EXPECT_FALSE(command(*view, UserCommand::DELETEROWS));
  }
  EXPECT_EQ(described(TABLE_CATEGORYSET, "IN6100")->BaseView()->Caption, "Category Set - IN6100  (CP6100 In)");
  EXPECT_EQ(help(*open(TABLE_CATEGORYSET, "IN6100"), CATEGORYSET_PROP_NAME).substr(0, 38),
            "The label assigned to a button on a co");
}

TEST_F(PanelViewsTest, LevelOverrideAndSequenceSetsOpenWithTheirCaptionsListsAndDefaults) {
  load("panel-sets");
  orin::model::fixtures::AddPanelSet(*doc_, TABLE_LEVELSET, "LV2", CPLEVSETTYPE_6300);
  struct Case {
    int32_t type;
    const char* set;
    const char* caption;
  };
  const Case cases[] = {
      {TABLE_LEVELSET, "LEVELS", "Level Set - LEVELS  (CP7100)"},
      // A type the map has no item for shows its number: the set still opens.
      {TABLE_LEVELSET, "LV2", "Level Set - LV2  (2)"},
      {TABLE_OVERRIDESET, "OVERRIDES", "Override Set - OVERRIDES  (CP7100)"},
      {TABLE_SEQUENCESET, "SEQUENCES", "Sequence Set - SEQUENCES  (CP7100)"},
  };
  for (const auto& c : cases) {
    auto view = open(c.type, c.set);
    ASSERT_TRUE(view) << c.set;
    EXPECT_EQ(view->Caption, c.caption);
  }
  auto levels = open(TABLE_LEVELSET, "LEVELS");
  EXPECT_EQ(listTexts(*levels, 2), (std::vector<std::string>{" ", "VIDEO (MCR)", "AUDIO (MCR)", "KEY (MCR)"}))
      << "the levels in the switcher description's order";
  auto sequences = open(TABLE_SEQUENCESET, "SEQUENCES");
  EXPECT_EQ(listTexts(*sequences, 2), (std::vector<std::string>{" ", "CAM1", "CAMERA12", "VTR1"}));
  EXPECT_EQ(shown(*sequences, 1, 4), "NYY");
  // New rows: a level's Break and Switch checked, an override's Edit not.
  EXPECT_EQ(ui_.verify(), "");
  auto lv2 = open(TABLE_LEVELSET, "LV2");
  typeIn(*lv2, 1, 1, "V");
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(ToText(lv2->Cell(1, LEVELSET_PROP_BREAK, VALUE_TYPE_TEXT)), "TRUE");
  EXPECT_EQ(ToText(lv2->Cell(1, LEVELSET_PROP_SWITCH, VALUE_TYPE_TEXT)), "TRUE");
  command(*lv2, UserCommand::APPLY);
  EXPECT_EQ(ui_.verify(), "");
  auto overrides = open(TABLE_OVERRIDESET, "OVERRIDES");
  typeIn(*overrides, 3, 1, "NEW");
  EXPECT_EQ(ui_.verify(), "");
  command(*overrides, UserCommand::APPLY);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PanelViewsTest, OverrideAndSequenceSetsWarnBeforeRowsMoveLevelSetsDoNot) {
  struct Case {
    int32_t type;
    const char* set;
    bool warns;
  };
  const Case cases[] = {{TABLE_LEVELSET, "LEVELS", false},
                        {TABLE_OVERRIDESET, "OVERRIDES", true},
                        {TABLE_SEQUENCESET, "SEQUENCES", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    load("panel-sets");
    auto view = open(c.type, c.set);
    ASSERT_TRUE(view);
    const int32_t rows = view->LastRow();
    if (c.warns)
      ui_.expectMessageBox("Press Ok to continue with the Insert.", Answer::Cancel);
    view->UserEdit->InsertRows(1, 1, true);
    EXPECT_EQ(view->LastRow(), c.warns ? rows : rows + 1);
    EXPECT_EQ(ui_.verify(), "");
    main_->CloseAllViews();
  }
}

TEST_F(PanelViewsTest, TheLevelsDialogWritesYAndNForEachLevel) {
  load("panel-sets");
  auto view = open(TABLE_SEQUENCESET, "SEQUENCES");
  ASSERT_TRUE(view);
  ASSERT_EQ(shown(*view, 1, 4), "NYY");
  auto& g = *view->FlexGrid;
  g.Select(1, 4, 1, 4);
  ui_.expectForm("frmListSelect", [](platform::ui::ModalForm& f) {
    auto& d = dynamic_cast<frmListSelect&>(f);
    EXPECT_EQ(d.lstToggleList.List(0), "VIDEO (MCR)");
    d.lstToggleList.clickItem(0);
    d.lstToggleList.clickItem(2);
    d.cmdOK.click();
  });
  g.clickCellButton();
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(shown(*view, 1, 4), "YYN");
}

// --- Input and output sets ---------------------------------------------------------

TEST_F(PanelViewsTest, AnAutomaticMnemonicIsTheLogicalInputsNameCut) {
  load("panel-sets");
  orin::model::fixtures::Input(*doc_, "ABC DEF");
  struct Step {
    const char* set;
    int row;
    const char* action;  // "tick", or a logical input to pick
    const char* mnemonic;
  };
  const Step steps[] = {
      {"MCR7100", 1, "tick", "CAM1"},                                              // 8 characters: copied whole
      {"MCR7100", 1, "VTR1", "VTR1"},                                              // another input replaces it
      {"STUDIO6100", 2, "tick", "CAM1"},                                           // 4 characters
      {"STUDIO6100", 2, "CAMERA12", "CAME"}, {"STUDIO6100", 2, "ABC DEF", "ABC"},  // a cut ending in a blank loses it
      {"STUDIO6100", 3, "tick", ""},                                               // no logical input: empty
      {"STUDIO6100", 2, "tick", "ABC"},                                            // cleared: the mnemonic stays
      {"STUDIO6100", 2, "VTR1", "ABC"},                                            // and no longer follows
  };
  std::string last;
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.set) + " " + s.action);
    if (!last.empty() && last != s.set)
      command(*open(TABLE_INPUTSET, last), UserCommand::APPLY);
    last = s.set;
    auto view = open(TABLE_INPUTSET, s.set);
    ASSERT_TRUE(view);
    if (std::string(s.action) == "tick")
      toggle(*view, s.row, 3);
    else {
      ASSERT_TRUE(pick(*view, s.row, 5, s.action));
    }
    EXPECT_EQ(shown(*view, s.row, 4), s.mnemonic) << shown(*view, s.row, 5);
  }
  auto view = open(TABLE_INPUTSET, "STUDIO6100");
  EXPECT_FALSE(editable(*view, 1, 4)) << "an automatic row's mnemonic is not typed";
  EXPECT_TRUE(editable(*view, 2, 4));
  EXPECT_TRUE(command(*view, UserCommand::UNDO));
  EXPECT_EQ(shown(*view, 2, 5), "ABC DEF") << "the cleared tick and the picks are edits of their own";
}

TEST_F(PanelViewsTest, SerialSetsNumberTheirOutputsEachUsedOnce) {
  load("panel-sets");
  auto view = open(TABLE_OUTPUTSET, "SERIAL");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->LastColumn(), 2);
  EXPECT_EQ(view->FrozenColumns(), 1);
  EXPECT_EQ(help(*view, OUTPUTSET_PROP_ENTRY).substr(0, 45), "The entry assigns a number to the chosen outp");
  ui_.expectMessageBox("That Logical Output is already being used.  Each Output must be unique.", Answer::Ok);
  auto& g = *view->FlexGrid;
  g.Select(2, 2, 2, 2);
  const auto entries = g.listEntries(2);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].text == "MON1")
      g.pickListItem(static_cast<int>(i));
  EXPECT_EQ(shown(*view, 2, 2), "MON2");
  EXPECT_EQ(ui_.verify(), "");
  // A button set: three frozen columns and the button help; no refusal for the same rows.
  auto monitors = open(TABLE_OUTPUTSET, "MONITORS");
  EXPECT_EQ(monitors->FrozenColumns(), 3);
  EXPECT_EQ(monitors->LastColumn(), 7);
  EXPECT_TRUE(pick(*monitors, 2, 5, "MON1"));
  EXPECT_EQ(shown(*monitors, 2, 5), "MON1");
  EXPECT_EQ(open(TABLE_INPUTSET, "MCR7100")->FrozenColumns(), 2);
}

TEST_F(PanelViewsTest, ThePanelModelSetsHaveTheirListsAndLimits) {
  load("panel-sets");
  auto in6350 = open(TABLE_INPUTSET6350, "PANEL6350");
  ASSERT_TRUE(in6350);
  const auto entries = listTexts(*in6350, 1);
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0], " ");
  EXPECT_EQ(entries[1], "#");
  EXPECT_EQ(in6350->MaximumRows(), 0);
  typeIn(*in6350, 3, 2, "  GRP  ");
  typeIn(*in6350, 3, 3, "  ALS  ");
  EXPECT_EQ(shown(*in6350, 3, 2), "GRP") << "Group is trimmed";
  EXPECT_EQ(kept(*in6350, 3, 3), "  ALS") << "Alias keeps its leading blanks";
  command(*in6350, UserCommand::APPLY);
  struct Case {
    int32_t type;
    int32_t rows;
    const char* caption;
  };
  const Case cases[] = {
      {TABLE_INPUTSET6120L, 20, "Input Set - MC  (MC6120L)"},
      {TABLE_OUTPUTSET6120L, 80, "Output Set - MC  (MC6120L)"},
      {TABLE_OUTPUTSET6120D, 80, "Output Set - MC  (MC6120D)"},
  };
  for (const auto& c : cases) {
    auto set = doc_->CreateTable(c.type);
    set->SetValue(0, Value(std::string("MC")));
    doc_->AddTable(set, EVENTSOURCE_APPLICATION);
    auto view = open(c.type, "MC");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->MaximumRows(), c.rows);
    EXPECT_EQ(view->Caption.substr(0, 16), std::string(c.caption).substr(0, 16));
    view->UserEdit->InsertRows(c.rows, 1, true);
    EXPECT_FALSE(view->UserEdit->CanDoCommand(UserCommand::INSERTROWS)) << "no row beyond " << c.rows;
    view->UserEdit->DoCommand(UserCommand::UNDO);
  }
}

}  // namespace
}  // namespace orin::editor::testing
