// The router-system views edited as a user edits them, one table of scenarios
// per view, on the object model's fixtures.
#include "Orin/Application/views/router/RouterViews.h"

#include <gtest/gtest.h>

#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using platform::ui::Answer;

class RouterViewsTest : public ViewsTest {
 protected:
  // The grid row whose first column shows text; 0 for none.
  static int rowShowing(BaseView& view, const std::string& text) {
    for (int r = 1; r <= view.LastRow(); ++r)
      if (shown(view, r, 1) == text)
        return r;
    return 0;
  }
  // Picks the list entry whose text starts with prefix.
  static bool pickStarting(BaseView& view, int row, int col, const std::string& prefix) {
    for (const auto& e : view.FlexGrid->listEntries(col))
      if (e.text.starts_with(prefix))
        return pick(view, row, col, e.text);
    return false;
  }
  // Types text into a cell and leaves it for the cell below, where a check refuses it;
  // Escape then drops the refused text.
  static void refusedEdit(BaseView& view, int row, int col, const std::string& text) {
    auto& g = *view.FlexGrid;
    g.Select(row, col, row, col);
    for (unsigned char c : text) g.typeKey(c);
    g.Select(row + 1, col, row + 1, col);
    g.pressKey(platform::ui::keys::Escape);
  }
  // Types text into a cell and commits it by selecting the cell to its right (no Enter,
  // which adds a row below the last).
  static void typeIn(BaseView& view, int row, int col, const std::string& text) {
    auto& g = *view.FlexGrid;
    g.Select(row, col, row, col);
    for (unsigned char c : text) g.typeKey(c);
    g.Select(row, col + 1, row, col + 1);
  }
  // Gives the board of that name another type, in the document.
  void retype(const std::string& board, int32_t type) {
    for (const auto& row : doc_->Table(TABLE_NETWORKDESCRIPTION)->Rows())
      if (row->Name() == board) {
        doc_->BeginChanges();
        row->SetValue(NETDESC_PROP_TYPE, Value(type));
        row->Update(EVENTSOURCE_APPLICATION);
        doc_->EndChanges();
        return;
      }
    FAIL() << "no board " << board;
  }
};

// --- Network description -------------------------------------------------------

TEST_F(RouterViewsTest, BoardNamesAndAddressesAreNormalised) {
  load("boards");
  auto view = open(TABLE_NETWORKDESCRIPTION);
  ASSERT_TRUE(view);
  struct Case {
    int col;
    std::string typed, shown;
  };
  const Case cases[] = {
      {1, "CAM 1", "CAM_1"},
      {1, "A B C D", "A_B_C_D"},
      {1, "AB CD EF", "AB_CD_EF"},
      {3, "00a0b1c2d3ff", "00A0B1C2D3FF"},
      {4, "00a0b1c2d3ee", "00A0B1C2D3EE"},
  };
  // Row 9 is an SI board with a redundant partner: no warning for a changed address.
  for (const auto& c : cases) {
    edit(*view, 9, c.col, c.typed);
    EXPECT_EQ(shown(*view, 9, c.col), c.shown) << c.typed;
  }
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(view->Cell(9, NETDESC_PROP_NAME, VALUE_TYPE_OM).Text(), "AB_CD_EF") << "the cell holds the normalised name";
}

TEST_F(RouterViewsTest, TheRedundantAddressIsForRedundantTypesOnly) {
  load("boards");
  auto view = open(TABLE_NETWORKDESCRIPTION);
  struct Case {
    int row;
    const char* type;
    bool editable;
  };
  const Case cases[] = {{9, "SI", true},   {13, "ES", true},     {10, "NP", true}, {5, "PC", false},
                        {12, "HD", false}, {4, "<None>", false}, {1, "CP", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(shown(*view, c.row, 2).starts_with(c.type)) << c.row;
    EXPECT_EQ(editable(*view, c.row, 4), c.editable) << c.type;
    EXPECT_TRUE(editable(*view, c.row, 3)) << c.type;
  }
  for (int32_t t = 0; t < NETDESC_TYPE_END; ++t) {
    const bool expected = t == 1 || t == 2 || t == 5 || t == 6 || t == 15 || t == 16 || t >= 18;
    EXPECT_EQ(views::IsRedundantType(t), expected) << t;
  }
}

TEST_F(RouterViewsTest, ATypeThatCannotBeRedundantClearsThePartnerUndoably) {
  load("boards");
  auto view = open(TABLE_NETWORKDESCRIPTION);
  ASSERT_EQ(shown(*view, 9, 4), "00A0B1");
  ASSERT_TRUE(pickStarting(*view, 9, 2, "SB"));
  EXPECT_EQ(shown(*view, 9, 4), "00A0B1") << "SB may be redundant";
  ASSERT_TRUE(pickStarting(*view, 9, 2, "PC"));
  EXPECT_EQ(shown(*view, 9, 4), "");
  command(*view, UserCommand::UNDO);
  EXPECT_TRUE(shown(*view, 9, 2).starts_with("SB"));
  EXPECT_EQ(shown(*view, 9, 4), "00A0B1") << "undo brings the partner back";
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RouterViewsTest, WarningSixOnceThenNoRowWarnings) {
  load("boards");
  auto view = open(TABLE_NETWORKDESCRIPTION);
  // Row 11 is an SI board without a partner.
  ui_.expectMessageBox("Adding or deleting redundant rows", Answer::Cancel);
  edit(*view, 11, 4, "00a0b1c2d3aa");
  EXPECT_EQ(shown(*view, 11, 4), "");
  ui_.expectMessageBox("Adding or deleting redundant rows", Answer::Ok);
  edit(*view, 11, 4, "00a0b1c2d3aa");
  EXPECT_EQ(shown(*view, 11, 4), "00A0B1C2D3AA");
  // Blanking row 9's partner, inserting and deleting in the middle: no more warnings.
  edit(*view, 9, 4, "");
  view->FlexGrid->Select(2, 1, 2, view->LastColumn());
  view->UserEdit->DeleteRows(0, 0, true);
  view->UserEdit->InsertRows(1, 2, true);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(ui_.shownBoxes().size(), 2u);
}

TEST_F(RouterViewsTest, RowWarningsOfTheNetworkView) {
  load("boards");
  auto view = open(TABLE_NETWORKDESCRIPTION);
  ui_.expectMessageBox("Press Ok to continue with the Insert.", Answer::Cancel);
  view->UserEdit->InsertRows(1, 2, true);
  ui_.expectMessageBox("Press Ok to continue with the Delete.", Answer::Ok);
  view->FlexGrid->Select(2, 1, 2, view->LastColumn());
  view->UserEdit->DeleteRows(0, 0, true);
  // Blanking a partner would warn, but the flag is shared.
  edit(*view, 8, 4, "");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RouterViewsTest, NetworkHelp) {
  load("boards");
  auto view = open(TABLE_NETWORKDESCRIPTION);
  EXPECT_EQ(help(*view, NETDESC_PROP_TYPE),
            "The type specifies what kind of hardware is being used.  This field must be filled in.");
  EXPECT_EQ(help(*view, 4), "");
  EXPECT_EQ(traceCount("Assertion Failed: nPropertyId=4"), 1);
}

TEST_F(RouterViewsTest, TheNetworkChecksRefuseEditsAndApply) {
  load("boards");
  auto view = open(TABLE_NETWORKDESCRIPTION);
  struct Case {
    int col;
    std::string typed;  // "<pick>" picks the type
    std::string message;
  };
  const Case cases[] = {
      {1, "NP1", "That name is already being used by another board.  Each board's name must be unique."},
      {2, "<pick>", "The type field cannot be left blank.  Please choose a type from the list."},
  };
  for (const auto& c : cases) {
    const std::string before = shown(*view, 11, c.col);
    ui_.expectMessageBox(c.message, Answer::Ok);
    if (c.typed == "<pick>") {
      ASSERT_TRUE(pick(*view, 11, c.col, "<None>"));
      view->FlexGrid->pressKey(platform::ui::keys::Escape);
    } else {
      refusedEdit(*view, 11, c.col, c.typed);
    }
    EXPECT_EQ(shown(*view, 11, c.col), before) << c.message;
    EXPECT_EQ(ui_.verify(), "") << c.message;
  }
  // The fixture's first board has no name: Apply is refused with the first check's message.
  edit(*view, 11, 1, "Shared2");
  ui_.expectMessageBox(
      "The board's name cannot be left blank.  Please enter a name for the board.\r\n\r\nThis "
      "table cannot be saved until the problem is fixed.",
      Answer::Ok);
  command(*view, UserCommand::APPLY);
  EXPECT_TRUE(view->IsTableDirty());
  EXPECT_EQ(ui_.verify(), "");
}

// --- Serial protocol -----------------------------------------------------------

TEST_F(RouterViewsTest, OnlyThePortPairsOfTheBoardsTypeCanBeEdited) {
  load("boards");
  struct Case {
    int32_t type;
    int pairs;
  };
  const Case cases[] = {{NETDESC_TYPE_S, 5}, {NETDESC_TYPE_LX, 4}, {NETDESC_TYPE_SI, 8}, {NETDESC_TYPE_M, 1}};
  for (const auto& c : cases) {
    retype("Shared", c.type);
    auto view = open(TABLE_SERIALPROTOCOL);
    ASSERT_TRUE(view);
    const int row = rowShowing(*view, "Shared");
    ASSERT_NE(row, 0) << c.type;
    EXPECT_FALSE(editable(*view, row, 1)) << "the board is read-only";
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(editable(*view, row, 1 + n), n <= c.pairs) << "type " << c.type << " protocol " << n;
      EXPECT_EQ(editable(*view, row, 9 + n), n <= c.pairs) << "type " << c.type << " baud " << n;
    }
    main_->CloseAllViews();
  }
}

TEST_F(RouterViewsTest, AProtocolBringsItsBaudRateUndoably) {
  load("boards");
  retype("Shared", NETDESC_TYPE_SI);
  auto view = open(TABLE_SERIALPROTOCOL);
  const int row = rowShowing(*view, "Shared");
  ASSERT_NE(row, 0);
  auto baud = [&] { return static_cast<int32_t>(view->Cell(row, 11, VALUE_TYPE_DATA).Number()); };
  const int32_t before = baud();
  struct Case {
    const char* protocol;
    int32_t baud;
  };
  const Case cases[] = {{"RPX", SERPROT_BAUDRATE_4800}, {"ESCP", SERPROT_BAUDRATE_115200},
                        {"DEC", SERPROT_BAUDRATE_NONE}, {"ES ", SERPROT_BAUDRATE_38400},
                        {"U12", SERPROT_BAUDRATE_1200}, {"TNP", SERPROT_BAUDRATE_9600},
                        {"MVD", SERPROT_BAUDRATE_19200}};
  for (const auto& c : cases) {
    ASSERT_TRUE(pickStarting(*view, row, 4, c.protocol)) << c.protocol;
    EXPECT_EQ(baud(), c.baud) << c.protocol;
    EXPECT_EQ(views::DefaultBaudRate(static_cast<int32_t>(view->Cell(row, 3, VALUE_TYPE_DATA).Number())), c.baud);
  }
  // A baud rate chosen by hand stays until another protocol is chosen; the protocol never follows the baud.
  const auto protocol = view->Cell(row, 3, VALUE_TYPE_DATA).Number();
  ASSERT_TRUE(pickStarting(*view, row, 12, "2400"));
  EXPECT_EQ(baud(), SERPROT_BAUDRATE_2400);
  EXPECT_EQ(view->Cell(row, 3, VALUE_TYPE_DATA).Number(), protocol);
  for (std::size_t i = 0; i <= std::size(cases); ++i) command(*view, UserCommand::UNDO);
  EXPECT_EQ(baud(), before) << "undo gives the former rate back";
  EXPECT_EQ(views::DefaultBaudRate(0), SERPROT_BAUDRATE_NONE);
  EXPECT_EQ(views::DefaultBaudRate(40), SERPROT_BAUDRATE_NONE);
  EXPECT_EQ(views::DefaultBaudRate(SERPROT_PROTOCOL_KPD), SERPROT_BAUDRATE_38400);
}

TEST_F(RouterViewsTest, SerialRowsAreNeitherInsertedNorDeleted) {
  load("boards");
  auto view = open(TABLE_SERIALPROTOCOL);
  EXPECT_FALSE(view->CanInsertRows());
  EXPECT_FALSE(view->CanDeleteRows());
  EXPECT_EQ(view->InitialRows(), 0);
  view->FlexGrid->Select(2, 1, 2, view->LastColumn());
  EXPECT_FALSE(view->UserEdit->CanDoCommand(UserCommand::INSERTROWS));
  EXPECT_FALSE(view->UserEdit->CanDoCommand(UserCommand::DELETE) && view->UserEdit->CanDoCommand(UserCommand::ADDROWS));
  EXPECT_EQ(view->FlexGrid->TextMatrix(0, 2), "Protocol  1/2 - (KX 1)");
  EXPECT_EQ(view->FlexGrid->TextMatrix(0, 17), "Baud  15/16 - (KX 8)");
  EXPECT_EQ(help(*view, 1),
            "The protocol that will be used for ports 1 and 2.  Protocols for non-existent ports "
            "cannot be edited.");
  EXPECT_EQ(help(*view, 16),
            "The baud rate that will be used for ports 15 and 16.  Baud rates for non-existent "
            "ports cannot be edited.");
  EXPECT_EQ(help(*view, 17), "");
}

// --- Password ------------------------------------------------------------------

TEST_F(RouterViewsTest, PasswordsAndLevelsKeepTheirMasks) {
  load("passwords");
  auto view = open(TABLE_PASSWORD);
  ASSERT_TRUE(view);
  struct Case {
    int col;
    std::string typed, shown;
  };
  const Case cases[] = {
      {1, "1234567", "123456"},
      {1, "12a34", "1234"},
      {2, "123", "12"},
  };
  for (const auto& c : cases) {
    edit(*view, 1, c.col, c.typed);
    EXPECT_EQ(shown(*view, 1, c.col), c.shown) << c.typed;
  }
  EXPECT_EQ(help(*view, 0), "The password must be a 6-digit number.");
  EXPECT_EQ(help(*view, 2), "");
}

// --- Switcher description ----------------------------------------------------------

TEST_F(RouterViewsTest, AStoredSwitcherNameInUseIsLockedUnlessWholeRowsAreEdited) {
  load("switchers");
  // Row 5 (LOOSE) in use by nothing but its driver: with <None> it is unused.
  auto levels = doc_->Table(TABLE_SWITCHERDESCRIPTION)->Rows();
  doc_->BeginChanges();
  levels[4]->SetValue(SWITDESC_PROP_DRIVER, Value(int32_t{0}));
  levels[4]->Update(EVENTSOURCE_APPLICATION);
  levels[1]->SetValue(SWITDESC_PROP_LEVEL, Value(std::string()));
  levels[1]->Update(EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  auto view = open(TABLE_SWITCHERDESCRIPTION);
  ASSERT_TRUE(view);
  auto lockedAt = [&](int row, bool wholeRow) {
    view->FlexGrid->Select(row, 1, row, wholeRow ? view->LastColumn() : 1);
    return !editable(*view, row, 1);
  };
  EXPECT_TRUE(lockedAt(1, false)) << "a stored level on a board";
  EXPECT_FALSE(lockedAt(1, true)) << "whole rows selected";
  EXPECT_FALSE(lockedAt(2, false)) << "a blank level";
  EXPECT_FALSE(lockedAt(5, false)) << "no board, no size, no driver";
  // A new row is free until it is applied.
  view->FlexGrid->Select(5, 1, 5, 1);
  press(*view, platform::ui::keys::Return);
  ASSERT_EQ(view->LastRow(), 6);
  typeIn(*view, 6, 1, "NEW");
  typeIn(*view, 6, 2, "V");
  ASSERT_TRUE(pickStarting(*view, 6, 6, "RV1"));
  ASSERT_EQ(view->GetRowData(6)->RowState(), ROWSTATE_NEW);
  EXPECT_FALSE(lockedAt(6, false));
  EXPECT_TRUE(lockedAt(3, false));
  EXPECT_EQ(view->MaximumRows(), 96);
  EXPECT_EQ(view->FlexGrid->FrozenCols(), 2);
}

TEST_F(RouterViewsTest, SwitchersWithoutLevelsGoAfterApply) {
  load("switchers");
  auto view = open(TABLE_SWITCHERDESCRIPTION);
  auto switchers = doc_->Table(TABLE_SWITCHER);
  auto names = [&] {
    std::string all;
    for (const auto& s : switchers->Rows()) all += s->Name() + " ";
    return all;
  };
  ASSERT_NE(names().find("STUDIO"), std::string::npos);
  ui_.expectMessageBox("Press Ok to continue with the Delete.", Answer::Ok);
  view->FlexGrid->Select(3, 0, 3, view->LastColumn());
  if (!view->Form->pressKey(platform::ui::keys::Delete, 0))
    view->FlexGrid->pressKey(platform::ui::keys::Delete);
  ASSERT_TRUE(view->IsTableDirty());
  command(*view, UserCommand::APPLY);
  EXPECT_EQ(doc_->Table(TABLE_SWITCHERDESCRIPTION)->Count(), 4);
  EXPECT_EQ(names().find("STUDIO"), std::string::npos) << names();
  EXPECT_NE(names().find("MCR"), std::string::npos);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RouterViewsTest, TheSwitcherChecksRunInTheirOrder) {
  load("switchers");
  auto view = open(TABLE_SWITCHERDESCRIPTION);
  const char* const kBlankSwitcher = "The switcher's name cannot be left blank.";
  const char* const kBlankLevel = "The level's name cannot be left blank.";
  const char* const kPair = "That combination of switcher and level name is already being used.";
  const char* const kPlvl = "Different switchers connected to the same board may NOT have the same PLvl #.";
  // While typing.
  ui_.expectMessageBox(kPair, Answer::Ok);
  refusedEdit(*view, 2, 2, "VIDEO");
  EXPECT_EQ(shown(*view, 2, 2), "AUDIO");
  EXPECT_EQ(ui_.verify(), "");
  // The same level name under another switcher is fine; a new row takes the first switcher
  // of the list until another is typed.
  view->FlexGrid->Select(5, 1, 5, 1);
  press(*view, platform::ui::keys::Return);
  ASSERT_EQ(view->LastRow(), 6);
  typeIn(*view, 6, 1, "OTHER");
  typeIn(*view, 6, 2, "VIDEO");
  ASSERT_TRUE(pickStarting(*view, 6, 6, "RV1"));
  typeIn(*view, 6, 9, "1");
  EXPECT_EQ(ui_.verify(), "");
  ui_.expectMessageBox(kPlvl, Answer::Ok);
  command(*view, UserCommand::APPLY);
  EXPECT_EQ(ui_.verify(), "");
  typeIn(*view, 6, 9, "7");
  command(*view, UserCommand::APPLY);
  EXPECT_FALSE(view->IsTableDirty());
  EXPECT_EQ(ui_.verify(), "");
  const auto* d = described(TABLE_SWITCHERDESCRIPTION);
  ASSERT_EQ(d->ActiveChecks().size(), 4u);
  EXPECT_EQ(d->ActiveChecks()[0]->message.substr(0, 41), kBlankSwitcher);
  EXPECT_EQ(d->ActiveChecks()[1]->message.substr(0, 38), kBlankLevel);
  EXPECT_EQ(d->ActiveChecks()[2]->message.substr(0, 66), kPair);
  EXPECT_EQ(d->ActiveChecks()[3]->message, kPlvl);
}

TEST_F(RouterViewsTest, SwitcherHelp) {
  load("switchers");
  auto view = open(TABLE_SWITCHERDESCRIPTION);
  const std::string driver = help(*view, SWITDESC_PROP_DRIVER);
  EXPECT_TRUE(
      driver.starts_with("The driver protocol that is used to communicate between the switcher and the "
                         "controlling board.      40-Vex: Tarnwood VEX-40 & 40-VEX;       Alpha:"));
  EXPECT_NE(driver.find("SWP08: Probel; QWF: Tarnwood QWF;       Sony"), std::string::npos);
  EXPECT_TRUE(driver.ends_with("Utah 96: Utah Scientific AVS-1B (PL-320);       Vistek: Vistek Array"));
  EXPECT_TRUE(help(*view, SWITDESC_PROP_3LI).ends_with("three-stage switchers.  "));
  for (int32_t id : {-1, 16, 99}) {
    EXPECT_EQ(help(*view, id), "") << id;
    EXPECT_EQ(traceCount("nPropertyId=" + std::to_string(id)), 1) << id;
  }
}

}  // namespace
}  // namespace orin::editor::testing
