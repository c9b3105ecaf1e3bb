// The views of the single master-control tables on the master-control fixtures:
// their owned rows, defaults put back by the Delete key, lists, checks, row
// warnings, help and the tables' findings marked in the grid.
#include "Orin/Application/views/mastercontrol/MasterControlSystemViews.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/devices/DeviceViews.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VantorControlDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorUMDTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/Translator/TranslationManager.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using platform::ui::Answer;

std::vector<std::string> ListTexts(BaseView& view, int col) {
  std::vector<std::string> v;
  for (const auto& e : view.FlexGrid->listEntries(col)) v.push_back(e.text);
  return v;
}

bool Blank(const std::string& s) {
  return s.find_first_not_of(' ') == std::string::npos;
}

// The list without its blank entry.
std::vector<std::string> Named(std::vector<std::string> v) {
  std::erase_if(v, Blank);
  return v;
}

bool Holds(const std::vector<std::string>& v, const std::string& s) {
  return std::ranges::count(v, s) == 1;
}

// A map's item texts in map order.
std::vector<std::string> ItemsOf(Document& doc, int32_t map) {
  std::vector<std::string> v;
  for (const auto& item : doc.EnumerationMap(map)->Items()) v.push_back(item->TableText);
  return v;
}

std::string ItemText(Document& doc, int32_t map, int32_t key) {
  for (const auto& item : doc.EnumerationMap(map)->Items())
    if (item->EnumeratedValue == key)
      return item->TableText;
  return "?";
}

class MasterControlSystemViewsTest : public ViewsTest {
 protected:
  MasterControlSystemViewsTest() { load("mastercontrol"); }

  RowPtr addBoard(const char* name, int32_t type, const char* address) {
    doc_->BeginChanges();
    auto row = orin::model::fixtures::AddRow(
        doc_->Table(TABLE_NETWORKDESCRIPTION),
        {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}, {NETDESC_PROP_ADDRESS, address}});
    doc_->EndChanges();
    return row;
  }
  // Selects whole rows, as a click on their row numbers does.
  static void selectRows(BaseView& view, int first, int last) {
    view.FlexGrid->Select(first, 1, last, view.LastColumn());
  }
  // Whether the grid's insert and delete commands are offered with a whole row selected.
  static bool rowsMove(BaseView& view) {
    selectRows(view, 1, 1);
    return command(view, UserCommand::INSERTROWS) || command(view, UserCommand::DELETEROWS);
  }
  // Selects cells (row, first) to (row, last) and presses Delete.
  static void clear(BaseView& view, int row, int first, int last) {
    view.FlexGrid->Select(row, first, row, last);
    press(view, platform::ui::keys::Delete);
  }
  std::vector<std::string> column(BaseView& view, int col) {
    std::vector<std::string> v;
    for (int r = 1; r <= view.LastRow(); ++r) v.push_back(shown(view, r, col));
    return v;
  }
};

// The channel view shows exactly the channels: no blank row, no insert or delete,
// the video processor read-only; the address is stored as typed within its four
// characters.
TEST_F(MasterControlSystemViewsTest, TheChannelViewEditsTheOwnedRowsOnly) {
  auto view = open(TABLE_MASTERCONTROLDESC);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Form->Caption(), "Master Control Description");
  EXPECT_EQ(view->LastColumn(), 20);
  EXPECT_EQ(column(*view, 1), (std::vector<std::string>{"CHAN01", "CHAN02"}));
  EXPECT_FALSE(rowsMove(*view));
  EXPECT_FALSE(editable(*view, 1, 2));
  EXPECT_TRUE(editable(*view, 1, 3));
  EXPECT_EQ(Named(ListTexts(*view, 3)), (std::vector<std::string>{"AA1"})) << "audio processors only";
  edit(*view, 1, 6, "12345");
  EXPECT_EQ(shown(*view, 1, 6), "1234") << "a fifth character cannot be typed";
  command(*view, UserCommand::APPLY);
  EXPECT_EQ(ToText(doc_->Table(TABLE_MASTERCONTROLDESC)->Rows()[0]->GetValue(MASTERCONTROLDESC_PROP_ADDRESS)), "1234");
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_NE(help(*view, MASTERCONTROLDESC_PROP_VIDEOPROCESSOR).find("This field cannot be edited"), std::string::npos);
  for (int32_t id : {-1, 20}) {
    EXPECT_EQ(help(*view, id), "") << id;
    EXPECT_EQ(traceCount("nPropertyId=" + std::to_string(id)), 1) << id;
  }
}

// The two checks of the channel name, while typing and at Apply; the same name
// in other letter case is another name.
TEST_F(MasterControlSystemViewsTest, ChannelNamesMustBeGivenAndUnique) {
  const std::string blank = "The channel's name cannot be left blank.  Please enter a name for the channel.";
  const std::string twice = "That name is already being used by another channel.  Each channel's name must be unique.";
  auto view = open(TABLE_MASTERCONTROLDESC);
  ASSERT_TRUE(view);
  struct Case {
    const char* typed;
    const std::string* refusal;
    const char* shownAfter;
  };
  const Case cases[] = {{"CHAN01", &twice, "CHAN02"}, {"   ", &blank, "CHAN02"}, {"chan01", nullptr, "chan01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.refusal)
      ui_.expectMessageBox(*c.refusal, Answer::Ok);
    edit(*view, 2, 1, c.typed);
    press(*view, platform::ui::keys::Escape);
    EXPECT_EQ(ui_.verify(), "");
    EXPECT_EQ(shown(*view, 2, 1), c.shownAfter);
  }
  main_->CloseAllViews();

  // A name blank in the table aborts Apply and selects that cell.
  auto channels = doc_->Table(TABLE_MASTERCONTROLDESC)->Rows();
  channels[1]->SetValue(MASTERCONTROLDESC_PROP_NAME, Value(std::string()));
  channels[1]->Update(EVENTSOURCE_APPLICATION);
  view = open(TABLE_MASTERCONTROLDESC);
  ASSERT_TRUE(view);
  edit(*view, 1, 6, "8280");
  ui_.expectMessageBox(blank + "\r\n\r\nThis table cannot be saved until the problem is fixed.", Answer::Ok);
  command(*view, UserCommand::APPLY);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(view->FlexGrid->Row(), 2);
  EXPECT_EQ(view->FlexGrid->Col(), 1);
  EXPECT_EQ(ToText(channels[0]->GetValue(MASTERCONTROLDESC_PROP_ADDRESS)), "") << "nothing was written";
}

// The Delete key puts back each column's promised default in a row holding
// data, and leaves the read-only video processor alone.
TEST_F(MasterControlSystemViewsTest, DeletingChannelCellsPutsBackTheirDefaults) {
  auto channel = doc_->Table(TABLE_MASTERCONTROLDESC)->Rows()[0];
  for (int32_t p = MASTERCONTROLDESC_PROP_TRANSITIONCUT; p <= MASTERCONTROLDESC_PROP_TRANSITIONSILENT; ++p)
    channel->SetValue(p, Value(int16_t{90}));
  for (int32_t p = MASTERCONTROLDESC_PROP_KEY1; p <= MASTERCONTROLDESC_PROP_KEY3; ++p)
    channel->SetValue(p, Value(int32_t{5}));
  channel->Update(EVENTSOURCE_APPLICATION);
  auto view = open(TABLE_MASTERCONTROLDESC);
  ASSERT_TRUE(view);
  const std::string video = shown(*view, 1, 2);
  clear(*view, 1, 2, 16);
  EXPECT_EQ(shown(*view, 1, 2), video);
  auto& doc = *doc_;
  const std::vector<std::string> expected = {"00:00",
                                             "00:10",
                                             "01:00",
                                             "02:00",
                                             "00:00",
                                             ItemText(doc, ENUM_SHADOW_BORDER_STYLE, 1),
                                             ItemText(doc, ENUM_SHADOW_BORDER_STYLE, 2),
                                             ItemText(doc, ENUM_SHADOW_BORDER_STYLE, 3)};
  for (int col = 9; col <= 16; ++col) EXPECT_EQ(shown(*view, 1, col), expected[col - 9]) << col;
  command(*view, UserCommand::APPLY);
  EXPECT_EQ(CLong(channel->GetValue(MASTERCONTROLDESC_PROP_TRANSITIONFAST)), 10);
  EXPECT_EQ(CLong(channel->GetValue(MASTERCONTROLDESC_PROP_KEY2)), 2);
}

// The consoles' tables warn before rows move in the middle, once for the view:
// Cancel keeps the rows and warns again; OK silences both warnings; a new view
// warns again; rows at the end never warn.
TEST_F(MasterControlSystemViewsTest, ConsoleTablesWarnOnceBeforeRowsMove) {
  for (const char* name : {"CP3", "CP4"}) {
    const auto cp = addBoard(name, NETDESC_TYPE_CP, name[2] == '3' ? "00A0B1C2D308" : "00A0B1C2D309");
    doc_->BeginChanges();
    orin::model::fixtures::AddRow(doc_->Table(TABLE_SYSTEMDELEGATION), {{SYSTEMDELEGATION_PROP_VANTORPANEL, cp}});
    orin::model::fixtures::AddRow(doc_->Table(TABLE_CONTROLPANELDEFAULT), {{CONTROLPANELDEFAULT_PROP_VANTORPANEL, cp}});
    doc_->EndChanges();
  }
  for (int32_t type : {TABLE_SYSTEMDELEGATION, TABLE_CONTROLPANELDEFAULT}) {
    SCOPED_TRACE(type);
    for (int pass = 0; pass < 2; ++pass) {
      auto view = open(type);
      ASSERT_TRUE(view);
      const int rows = view->LastRow();
      ASSERT_GE(rows, 3);
      view->UserEdit->InsertRows(1, rows + 1, true);
      EXPECT_EQ(view->LastRow(), rows + 1) << "an insert after the last row holding data";
      selectRows(*view, rows, rows + 1);
      command(*view, UserCommand::DELETE);
      EXPECT_EQ(view->LastRow(), rows - 1) << "a delete of the last rows";
      EXPECT_EQ(ui_.verify(), "");
      ui_.expectMessageBox("Press Ok to continue with the Delete.", Answer::Cancel);
      selectRows(*view, 1, 1);
      command(*view, UserCommand::DELETE);
      EXPECT_EQ(view->LastRow(), rows - 1);
      ui_.expectMessageBox("Press Ok to continue with the Delete.", Answer::Ok);
      selectRows(*view, 1, 1);
      command(*view, UserCommand::DELETE);
      EXPECT_EQ(view->LastRow(), rows - 2);
      view->UserEdit->InsertRows(1, 1, true);
      EXPECT_EQ(view->LastRow(), rows - 1) << "no warning once accepted";
      EXPECT_EQ(ui_.verify(), "");
      view->UserEdit->UndoAllChanges();
      main_->CloseAllViews();
    }
  }
}

// The delegation's columns: panels of type CP only, a two-digit password, the
// fifteen buttons offering the five constants and every channel, blank in a new
// row; help built from the button's property id.
TEST_F(MasterControlSystemViewsTest, TheDelegationButtonsOfferConstantsAndChannels) {
  addBoard("HD3", NETDESC_TYPE_HD, "00A0B1C2D309");
  auto view = open(TABLE_SYSTEMDELEGATION);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->FlexGrid->TextMatrix(0, 6), "Channel 1");
  EXPECT_EQ(view->FlexGrid->TextMatrix(0, 20), "Channel 15");
  EXPECT_EQ(Named(ListTexts(*view, 1)), (std::vector<std::string>{"CP1", "CP2"}));
  EXPECT_EQ(Named(ListTexts(*view, 3)), (std::vector<std::string>{"HD1", "HD2", "HD3"}));
  for (int col : {6, 20}) {
    const auto list = ListTexts(*view, col);
    for (const char* s : {"<Lock>", "<LockBreaker>", "<Master>", "<Off>", "CHAN01", "CHAN02", "CHAN03"})
      EXPECT_TRUE(Holds(list, s)) << col << " " << s;
    EXPECT_EQ(Named(list).size(), 7u);
  }
  EXPECT_EQ(shown(*view, 1, 6), "CHAN01");
  EXPECT_EQ(shown(*view, 1, 8), "<Master>");
  view->UserEdit->InsertRows(1, 2, true);
  for (int col = 6; col <= 20; ++col) EXPECT_TRUE(Blank(shown(*view, 2, col))) << col;
  for (auto [typed, kept] : {std::pair{"5", "5"}, std::pair{"123", "12"}}) {
    edit(*view, 1, 2, typed);
    EXPECT_EQ(shown(*view, 1, 2), kept) << typed;
  }
  EXPECT_EQ(help(*view, 6), "The channel or control function assigned to button 1 on the console.");
  EXPECT_EQ(help(*view, 20), "The channel or control function assigned to button 15 on the console.");
  EXPECT_EQ(help(*view, 0), "");
  EXPECT_EQ(help(*view, 21), "");
  EXPECT_EQ(ui_.verify(), "");
}

// A button given a channel in the view is that channel again once the set is
// saved and opened again: its key is the row's id, not one of the constants.
TEST_F(MasterControlSystemViewsTest, AButtonsChannelIsReadBackAsThatChannel) {
  auto view = open(TABLE_SYSTEMDELEGATION);
  ASSERT_TRUE(view);
  ASSERT_TRUE(pick(*view, 1, 10, "CHAN02"));
  ASSERT_TRUE(pick(*view, 1, 11, "<Off>"));
  command(*view, UserCommand::APPLY);
  main_->CloseAllViews();
  ProcessListener listener;
  bool cancel = false;
  const auto set = root_.path() / "DELEGATION";
  ASSERT_TRUE(orin::translator::TranslationManager::Create()->Export(doc_, set, set, listener, cancel));
  auto reloaded = Document::Create();
  ASSERT_TRUE(orin::translator::TranslationManager::Create()->Import(reloaded, set, listener, cancel));
  main_->TableManager().SetDocument(reloaded);
  doc_ = reloaded;
  view = open(TABLE_SYSTEMDELEGATION);
  ASSERT_TRUE(view);
  EXPECT_EQ(shown(*view, 1, 10), "CHAN02");
  EXPECT_EQ(shown(*view, 1, 11), "<Off>");
  const auto value = doc_->Table(TABLE_SYSTEMDELEGATION)->Rows()[0]->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD + 4);
  ASSERT_TRUE(value.IsRow());
  EXPECT_EQ(value.Row()->Name(), "CHAN02");
  EXPECT_GE(std::stoll(view->FlexGrid->TextMatrix(1, 10)), 65536);
}

// The delegation table's findings are marked on their cells.
TEST_F(MasterControlSystemViewsTest, TheDelegationsFindingsAreMarked) {
  auto row = doc_->Table(TABLE_SYSTEMDELEGATION)->Rows()[0];
  row->SetValue(SYSTEMDELEGATION_PROP_ADDRESS, Value(std::string("0A0B0C0G")));
  row->SetValue(SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR, Value(RowPtr()));
  row->Update(EVENTSOURCE_APPLICATION);
  auto view = open(TABLE_SYSTEMDELEGATION);
  ASSERT_TRUE(view);
  EXPECT_NE(view->ErrorTip(1, 4), "");
  EXPECT_NE(view->ErrorTip(1, 3), "");
  EXPECT_EQ(view->ErrorTip(1, 1), "");
}

// The control-panel defaults: consoles of type CP only, a new row's eight
// functions, the functions in map order, and the button named in the help.
TEST_F(MasterControlSystemViewsTest, APanelDefaultRowStartsWithTheEightFunctions) {
  addBoard("SB2", NETDESC_TYPE_SB, "00A0B1C2D30A");
  auto view = open(TABLE_CONTROLPANELDEFAULT);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->FlexGrid->FrozenCols(), 2);
  EXPECT_EQ(Named(ListTexts(*view, 1)), (std::vector<std::string>{"CP1", "CP2"}));
  EXPECT_EQ(Named(ListTexts(*view, 2)), (std::vector<std::string>{"CHAN01", "CHAN02"}));
  auto functions = ItemsOf(*doc_, ENUM_CPDEFAULT_MCFUNCTIONS);
  EXPECT_EQ(ListTexts(*view, 3).size(), functions.size());
  EXPECT_EQ(Named(ListTexts(*view, 3)), Named(functions)) << "map order";
  // A new row takes its defaults once something is typed into it.
  view->UserEdit->InsertRows(1, 3, true);
  ASSERT_TRUE(pick(*view, 3, 4, "Stop"));
  std::vector<std::string> row;
  for (int col = 1; col <= 10; ++col) row.push_back(shown(*view, 3, col));
  EXPECT_TRUE(Blank(row[0]) && Blank(row[1]));
  row.erase(row.begin(), row.begin() + 2);
  EXPECT_EQ(row, (std::vector<std::string>{"Play", "Stop", "Ready", "Cue", "Mark", "Rew", "FF", "UND"}));
  EXPECT_EQ(help(*view, 3).substr(0, 52), "The machine control function assigned to button 1.  ");
  EXPECT_EQ(help(*view, 10).substr(0, 52), "The machine control function assigned to button 8.  ");
}

// The control defaults: one row per channel, made and removed with it; a new
// channel's row shows the table's defaults and a blank video standard finding;
// the Delete key puts the defaults back and leaves the channel.
TEST_F(MasterControlSystemViewsTest, ControlDefaultsFollowTheChannels) {
  auto view = open(TABLE_VANTORCONTROLDEFAULTS);
  ASSERT_TRUE(view);
  EXPECT_EQ(column(*view, 1), (std::vector<std::string>{"CHAN01", "CHAN02"}));
  EXPECT_FALSE(rowsMove(*view));
  EXPECT_FALSE(editable(*view, 1, 1));
  const auto hd3 = addBoard("HD3", NETDESC_TYPE_HD, "00A0B1C2D309");
  ASSERT_EQ(view->LastRow(), 3);
  const std::vector<std::string> defaults = {"CHAN03", "<None>",         "-60 dB", "-40 dB",
                                             "+12 dB", "00 dB C(enter)", "+0 dB",  "+4 dBu"};
  std::vector<std::string> row;
  for (int col = 1; col <= 8; ++col) row.push_back(shown(*view, 3, col));
  EXPECT_EQ(row, defaults);
  EXPECT_EQ(view->ErrorTip(3, 2), "The Video Standard cannot be left blank.");
  // Other values in every editable cell, then the Delete key over the whole row.
  for (int col = 2; col <= 8; ++col) {
    const auto list = Named(ListTexts(*view, col));
    ASSERT_TRUE(pick(*view, 3, col, list.back())) << col;
  }
  clear(*view, 3, 1, 8);
  row.clear();
  for (int col = 1; col <= 8; ++col) row.push_back(shown(*view, 3, col));
  EXPECT_EQ(row, defaults);
  const auto levels = Named(ListTexts(*view, 7));
  EXPECT_EQ(levels.front(), "+24 dB");
  EXPECT_EQ(levels.back(), "-24 dB");
  view->UserEdit->UndoAllChanges();
  doc_->BeginChanges();
  doc_->Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(hd3, EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  EXPECT_EQ(column(*view, 1), (std::vector<std::string>{"CHAN01", "CHAN02"}));
  EXPECT_EQ(help(*view, 3).substr(help(*view, 3).size() - std::string(views::kDeleteNote).size()), views::kDeleteNote);
  EXPECT_EQ(help(*view, 2), "Select a video standard.");
  EXPECT_EQ(help(*view, 0), "");
  EXPECT_EQ(help(*view, 9), "");
}

// The digital audio setup: a row per DA board only, with the table's defaults;
// a type change removes it; the meters' thirteen levels in map order.
TEST_F(MasterControlSystemViewsTest, TheAudioSetupHasARowPerDigitalAudioBoard) {
  auto view = open(TABLE_DIGITALAUDIOSETUP);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->LastRow(), 0) << "an AA board has no row";
  EXPECT_FALSE(command(*view, UserCommand::INSERTROWS));
  const auto da = addBoard("DA1", NETDESC_TYPE_DA, "00A0B1C2D30B");
  ASSERT_EQ(view->LastRow(), 1);
  const std::vector<std::string> defaults = {
      "DA1",    "48 kHz AES auto", "Auto 24-bit", "", "Auto sense", "20sig/20sent (20 significant bits, 20 bits sent)",
      "-20 dB", "-20 dB"};
  auto row = [&] {
    std::vector<std::string> v;
    for (int col = 1; col <= 8; ++col) v.push_back(col == 4 ? "" : shown(*view, 1, col));
    return v;
  };
  EXPECT_EQ(row(), defaults);
  auto setup = doc_->Table(TABLE_DIGITALAUDIOSETUP)->Rows().front();
  EXPECT_FALSE(CLong(setup->GetValue(DIGITALAUDIOSETUP_PROP_VBITENABLE)) != 0);
  // Other values everywhere, the check box ticked, then the Delete key over the row.
  main_->CloseAllViews();
  setup->SetValue(DIGITALAUDIOSETUP_PROP_VBITENABLE, Value(true));
  setup->Update(EVENTSOURCE_APPLICATION);
  view = open(TABLE_DIGITALAUDIOSETUP);
  ASSERT_TRUE(view);
  for (int col : {2, 3, 5, 6, 7, 8}) ASSERT_TRUE(pick(*view, 1, col, Named(ListTexts(*view, col)).front())) << col;
  clear(*view, 1, 1, 8);
  EXPECT_EQ(row(), defaults);
  command(*view, UserCommand::APPLY);
  EXPECT_FALSE(CLong(setup->GetValue(DIGITALAUDIOSETUP_PROP_VBITENABLE)) != 0) << "the Delete key unticks it";
  const auto meters = Named(ListTexts(*view, 7));
  EXPECT_EQ(meters.size(), 13u);
  EXPECT_EQ(meters.front(), "-24 dB");
  EXPECT_EQ(meters.back(), "-12 dB");
  EXPECT_EQ(Named(ListTexts(*view, 8)), meters);
  da->SetValue(NETDESC_PROP_TYPE, Value(int32_t{NETDESC_TYPE_AA}));
  doc_->BeginChanges();
  da->Update(EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  EXPECT_EQ(view->LastRow(), 0);
}

// The system table: a row per channel made and removed with it, the set lists
// by kind, and the blank-set findings for the input, output and level sets only.
TEST_F(MasterControlSystemViewsTest, TheSystemTableFollowsTheChannelsAndListsSetsByKind) {
  load("facility");
  auto view = open(TABLE_VANTORSYSTEM);
  ASSERT_TRUE(view);
  EXPECT_FALSE(rowsMove(*view));
  EXPECT_FALSE(editable(*view, 1, 1));
  const int32_t rows = view->LastRow();
  const int32_t kinds[] = {TABLE_VANMACHCONTROLSET, TABLE_VANTORINPUTSET, TABLE_VANTOROUTPUTSET, TABLE_VANTORLEVELSET,
                           TABLE_QUICKPICKSET};
  for (int col = 2; col <= 6; ++col) {
    auto names = doc_->TableNames(kinds[col - 2]).value_or(std::vector<std::string>{});
    ASSERT_FALSE(names.empty()) << col;
    std::ranges::sort(names);
    EXPECT_EQ(Named(ListTexts(*view, col)), names) << col;
  }
  const auto board = addBoard("HDNEW", NETDESC_TYPE_HD, "00A0B1C2DF01");
  ASSERT_EQ(view->LastRow(), rows + 1);
  const int32_t added = rows + 1;
  for (int col = 2; col <= 6; ++col) EXPECT_TRUE(Blank(shown(*view, added, col))) << col;
  const bool finding[] = {false, true, true, true, false};
  for (int col = 2; col <= 6; ++col) EXPECT_EQ(view->ErrorTip(added, col) != "", finding[col - 2]) << col;
  EXPECT_EQ(view->ErrorTip(added, 3), "The Vantor Input Set field cannot be left blank.");
  doc_->BeginChanges();
  doc_->Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(board, EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  EXPECT_EQ(view->LastRow(), rows);
  EXPECT_EQ(help(*view, 4),
            "The Vantor Output set to be used by this channel.  This set is only used when an external switcher, under "
            "Corvane control, is used to feed the Vantor.");
}

// The transition order: one blank row on an empty table; an entry of 0 and
// repeats found on every row concerned; a deleted transition set takes its row
// with it while the view is open.
TEST_F(MasterControlSystemViewsTest, TheTransitionOrderReportsItsEntriesAndFollowsItsSets) {
  {
    auto view = open(TABLE_VANTORTRANSTYPEORDER);
    ASSERT_TRUE(view);
    EXPECT_EQ(doc_->Table(TABLE_VANTORTRANSTYPEORDER)->Count(), 0);
    EXPECT_EQ(view->FlexGrid->Rows(), 2) << "the heading and one blank row";
    EXPECT_EQ(Named(ListTexts(*view, 1)), std::vector<std::string>{});
    main_->CloseAllViews();
  }
  load("mc-sets");
  auto order = doc_->Table(TABLE_VANTORTRANSTYPEORDER);
  auto view = open(TABLE_VANTORTRANSTYPEORDER);
  ASSERT_TRUE(view);
  edit(*view, 1, 2, "123");
  EXPECT_EQ(shown(*view, 1, 2), "12") << "a third digit cannot be typed";
  view->UserEdit->UndoAllChanges();
  std::vector<std::string> tips;
  for (int r = 1; r <= view->LastRow(); ++r) tips.push_back(view->ErrorTip(r, 1) + "|" + view->ErrorTip(r, 2));
  const std::string used = "This Transition is already being used.",
                    zero = "The Entry field must be a number between 1 - 99.";
  EXPECT_EQ(std::ranges::count_if(tips, [&](const std::string& t) { return t.starts_with(used + "|"); }), 2)
      << ::testing::PrintToString(tips);
  EXPECT_EQ(std::ranges::count_if(tips, [&](const std::string& t) { return t.ends_with("|" + zero); }), 1)
      << ::testing::PrintToString(tips);
  const int32_t rows = view->LastRow();
  const auto set = order->Rows()[0]->GetValue(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET).Table();
  ASSERT_TRUE(set);
  int32_t using_ = 0;
  for (const auto& row : order->Rows())
    using_ += row->GetValue(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET).Table() == set;
  doc_->BeginChanges();
  doc_->DeleteTable(TABLE_VANTORTRANSTYPESET, Value(std::dynamic_pointer_cast<IMultiTable>(set)->Name()),
                    EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  EXPECT_EQ(view->LastRow(), rows - using_);
  EXPECT_EQ(help(*view, 3), "");
}

// The under-monitor displays: consoles and channels in one sorted list of plain
// names; a channel chosen for a console's row replaces the console; only
// display devices without sets; rows move without a warning.
TEST_F(MasterControlSystemViewsTest, AnUnderMonitorDisplayFollowsAChannelOrAConsole) {
  load("facility");
  auto view = open(TABLE_VANTORUMD);
  ASSERT_TRUE(view);
  const auto devices = Named(ListTexts(*view, 1));
  std::vector<std::string> expected;
  for (const auto& board : doc_->Table(TABLE_NETWORKDESCRIPTION)->Rows())
    if (CLong(board->GetValue(NETDESC_PROP_TYPE)) == NETDESC_TYPE_CP)
      expected.push_back(board->Name());
  const size_t consoles = expected.size();
  for (const auto& channel : doc_->Table(TABLE_MASTERCONTROLDESC)->Rows()) expected.push_back(channel->Name());
  ASSERT_GT(consoles, 0u);
  ASSERT_GT(expected.size(), consoles);
  std::ranges::sort(expected);
  EXPECT_EQ(devices, expected);
  // A console's row (the fixture's second) given a channel.
  auto umd = doc_->Table(TABLE_VANTORUMD);
  ASSERT_GE(umd->Count(), 2);
  auto row = umd->Rows()[1];
  ASSERT_TRUE(row->GetValue(VANTORUMD_PROP_VANPANEL).Row());
  const auto channel = doc_->Table(TABLE_MASTERCONTROLDESC)->Rows().back();
  ASSERT_TRUE(pick(*view, 2, 1, channel->Name()));
  command(*view, UserCommand::APPLY);
  row = umd->Rows()[1];
  EXPECT_EQ(row->GetValue(VANTORUMD_PROP_CHANNEL).Row(), channel);
  EXPECT_FALSE(row->GetValue(VANTORUMD_PROP_VANPANEL).Row());
  // The display lists: devices of a display type without any set.
  main_->CloseAllViews();
  auto kpd = doc_->Table(TABLE_KPDDEVICES);
  const auto inputSet = doc_->Table(TABLE_INPUTSET, Value(doc_->TableNames(TABLE_INPUTSET).value().front()));
  doc_->BeginChanges();
  for (const char* name : {"UMDA", "UMDB"})
    orin::model::fixtures::AddRow(kpd, {{KPDDEVICES_PROP_NAME, Value(std::string(name))},
                                        {KPDDEVICES_PROP_PANELTYPE, Value(int32_t{KPDDEVICES_TYPE_UMD7C})}});
  kpd->Rows().back()->SetValue(KPDDEVICES_PROP_INPUTSET, Value(inputSet));
  kpd->Rows().back()->Update(EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  view = open(TABLE_VANTORUMD);
  ASSERT_TRUE(view);
  const auto displays = Named(ListTexts(*view, 2));
  EXPECT_EQ(displays, (std::vector<std::string>{"F1AIR", "F1PGM", "F1PST", "UMDA"})) << "sorted, UMDB has a set";
  EXPECT_EQ(Named(ListTexts(*view, 4)), displays);
  EXPECT_EQ(shown(*view, 1, 2), "F1PST");

  view->UserEdit->InsertRows(1, 1, true);
  EXPECT_EQ(ui_.verify(), "") << "no warning";
  EXPECT_EQ(help(*view, 6), "The UMD associated with the On Air output.");
  EXPECT_EQ(help(*view, 2), "");
}

}  // namespace
}  // namespace orin::editor::testing
