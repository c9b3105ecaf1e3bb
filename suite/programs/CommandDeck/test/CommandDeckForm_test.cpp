// CommandDeck's main window on the headless model, over a facility of boards behind its
// control interfaces: the board table, set activation, board commands, state and checks,
// transfers, the window's options and the set-change relay.
#include "suite/programs/CommandDeck/CommandDeckForm.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/sys/Process.h"

#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/CommandDeck/CommandDeckModule.h"
#include "suite/programs/CommandDeck/test/DeckFixture.h"

namespace suite::commanddeck {
namespace {

using platform::ui::Answer;
using testing::Facility;
using testing::FixtureBoard;
using testing::FixtureDeck;
using testing::Key;
namespace cell = platform::ui::cellSetting;

FixtureBoard Board(std::string name, std::string type, std::string ip, std::string mac = "00000A0A0101") {
  FixtureBoard b;
  b.name = std::move(name);
  b.type = std::move(type);
  b.ip = std::move(ip);
  b.ethernet = std::move(mac);
  return b;
}

class CommandDeckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    facility.boards = {Board("RC1", "W", "10.1.2.3", "00000A0A010B"), Board("PANEL", "f", "10.1.2.9"),
                       Board("RC2", "W", "10.1.2.4", "00000A0A010C")};
    facility.images = {{"RC.SYS", 0x1234}};
  }
  // Loads the window (its start) with the facility as it stands.
  CommandDeckForm& Open() {
    form = std::make_unique<CommandDeckForm>(deck);
    form->SecondsSinceMidnight = [this] { return clock; };
    form->EndProgram = [this] { ++ended; };
    form->Load();
    return *form;
  }
  std::string Text(platform::ui::Grid& g, int row, int col) { return g.TextMatrix(row, col); }
  std::optional<int> Back(platform::ui::Grid& g, int row, int col) { return g.cellBackColor(row, col); }

  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  Facility facility;
  FixtureDeck deck{facility};
  std::unique_ptr<CommandDeckForm> form;
  double clock = 3600;
  int ended = 0;
};

// ---- The board table -------------------------------------------------------------------

TEST_F(CommandDeckTest, TheGridsShowTheBoardsWithInformationInBoardOrder) {
  auto& f = Open();
  ASSERT_TRUE(f.ConfigControlsLoaded());
  for (auto* g : {&f.CardWatchGrid, &f.TFTPGrid, &f.BoardInfoGrid}) {
    ASSERT_EQ(g->Rows(), 3) << g->Name();
    EXPECT_EQ(Text(*g, 0, 0), "Board");
    EXPECT_EQ(Text(*g, 1, 0), "RC1");
    EXPECT_EQ(Text(*g, 2, 0), "RC2");
  }
  EXPECT_EQ(Text(f.CardWatchGrid, 0, 1), "Status");
  EXPECT_EQ(Text(f.TFTPGrid, 0, 3), "% Complete");
  EXPECT_EQ(Text(f.BoardInfoGrid, 1, 1), "10.1.2.3");
  EXPECT_EQ(Text(f.BoardInfoGrid, 2, 1), "10.1.2.4");
  EXPECT_EQ(f.BoardRow(), (std::vector<std::int16_t>{1, -1, 2}));
  EXPECT_EQ(f.IP2GridRow(Key("10.1.2.4")), 2);
  EXPECT_EQ(f.IP2GridRow(Key("10.1.2.9")), -1);  // the board without information has no row
  EXPECT_EQ(f.AddressToDottedText(Key("10.1.2.3")), "10.1.2.3");
}

TEST_F(CommandDeckTest, BoardTableCases) {
  struct Case {
    const char* what;
    std::vector<FixtureBoard> boards;
    int rows;
  };
  const Case cases[] = {
      {"no boards", {}, 1},
      {"only boards without information",
       {Board("A", "X", "10.0.0.1"), Board("B", "Y", "10.0.0.2"), Board("C", "N", "10.0.0.3"),
        Board("D", "E", "10.0.0.4")},
       1},
      {"f left out, F shown", {Board("A", "f", "10.0.0.1"), Board("B", "F", "10.0.0.2")}, 2},
      {"an empty letter is shown", {Board("A", "", "10.0.0.1")}, 2},
      {"B alone", {Board("A", "B", "10.0.0.1"), Board("C", "W", "10.0.0.2")}, 3},
      {"M and B", {Board("A", "B", "10.0.0.1"), Board("C", "M", "10.0.0.2")}, 3},
  };
  for (const auto& c : cases) {
    facility.boards = c.boards;
    auto& f = Open();
    EXPECT_EQ(f.CardWatchGrid.Rows(), c.rows) << c.what;
    EXPECT_EQ(f.TFTPGrid.Rows(), c.rows) << c.what;
    EXPECT_EQ(Text(f.BoardInfoGrid, 0, 0), "Board") << c.what;
    EXPECT_EQ(f.IP2GridRow(0), -1) << c.what;  // no key 0 finds a row the grids lack
    // Events for boards without rows change nothing.
    f.UpdateHalloInfo(0, 0x1000, 100);
    f.TransferStarted(Key("10.0.0.1"), 1, "active/RC.SYS", 100);
    if (c.rows == 1) {
      EXPECT_EQ(f.CardWatchGrid.Rows(), 1) << c.what;
    }
    form.reset();
  }
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CommandDeckTest, TwoBoardsWithOneAddressFindTheLowerRow) {
  facility.boards = {Board("A", "W", "10.0.0.7"), Board("B", "W", "10.0.0.7")};
  EXPECT_EQ(Open().IP2GridRow(Key("10.0.0.7")), 1);
}

TEST_F(CommandDeckTest, ASecondLoadOnlyLetsEventsRunAndUnloadWhileUnloadedDoesNothing) {
  auto& f = Open();
  EXPECT_EQ(facility.configLoads, 1);
  f.LoadConfigControls();
  EXPECT_EQ(facility.configLoads, 1);
  f.UnloadConfigControls();
  EXPECT_FALSE(f.ConfigControlsLoaded());
  EXPECT_EQ(f.cardWatchForm(), nullptr);
  f.UnloadConfigControls();
  f.LoadConfigControls();
  EXPECT_EQ(facility.configLoads, 2);
}

TEST_F(CommandDeckTest, ColumnsWidenButNeverNarrow) {
  auto& f = Open();
  const int before = f.TFTPGrid.ColWidth(2);
  f.SetGridText(f.TFTPGrid, std::string(40, 'x'), 1, 2);
  const int wide = f.TFTPGrid.ColWidth(2);
  EXPECT_GT(wide, before);
  f.SetGridText(f.TFTPGrid, "x", 1, 2);
  EXPECT_EQ(f.TFTPGrid.ColWidth(2), wide);
  f.SetGridTextNoResize(f.TFTPGrid, std::string(80, 'x'), 1, 2);
  EXPECT_EQ(f.TFTPGrid.ColWidth(2), wide);
}

// ---- Set activation --------------------------------------------------------------------

TEST_F(CommandDeckTest, ActivateWithNothingSelectedAndRestoreWithoutBackupOnlyBeep) {
  auto& f = Open();
  f.TabStrip1.clickTab(kConfiguration);
  f.Activate();
  f.RestoreBackupClick();
  EXPECT_EQ(ui.beeps(), 2);
  EXPECT_TRUE(facility.selected.empty());
  EXPECT_EQ(facility.restores, 0);
  EXPECT_TRUE(f.ConfigControlsLoaded());
}

TEST_F(CommandDeckTest, NoSetsGiveOneEmptyEntry) {
  facility.sets.clear();
  auto& f = Open();
  ASSERT_EQ(f.ConfigList.ListCount(), 1);
  EXPECT_EQ(f.ConfigList.List(0), "");
  EXPECT_EQ(f.CurrentSetLabel.Caption(), "STUDIO");
}

// Select and Reboot asks the control center to select the set and tell its boards (the code
// the types call for is the server's, BoardCommands.ANewSetsBoardsGetTheCommandTheirTypesCallFor):
// the window sends no command of its own when the selection completes.
TEST_F(CommandDeckTest, SelectAndRebootAsksTheServerToTellTheBoards) {
  for (const char* types : {"BWf", "WF", "BS"}) {
    facility.boards.clear();
    for (std::size_t i = 0; types[i] != 0; ++i)
      facility.boards.push_back(
          Board("B" + std::to_string(i), std::string(1, types[i]), "10.0.0." + std::to_string(i + 1)));
    facility.commands.clear();
    auto& f = Open();
    f.ConfigList.SetListIndex(1);
    f.ActivateButton.click();
    EXPECT_FALSE(f.ConfigControlsLoaded());
    EXPECT_TRUE(f.ccControlForm().ChangeInProgress());
    ASSERT_EQ(facility.selected.back(), "SAMPLE");
    EXPECT_EQ(facility.rebootRequested.back(), 32);
    facility.center->on.SelectSetComplete(true, "");
    ui.loop().processEvents();
    EXPECT_TRUE(f.ConfigControlsLoaded());
    EXPECT_TRUE(facility.commands.empty()) << types;
    form.reset();
  }
}

TEST_F(CommandDeckTest, SelectSetOnlySendsNothingAndAFailureIsShown) {
  auto& f = Open();
  f.ActivateOption1.click();
  f.ConfigList.SetListIndex(0);
  f.Activate();
  EXPECT_EQ(facility.rebootRequested.back(), 0);
  facility.center->on.SelectSetComplete(true, "");
  ui.loop().processEvents();
  EXPECT_TRUE(facility.commands.empty());
  f.ConfigList.SetListIndex(0);
  f.Activate();
  ui.expectMessageBox("Set selection failed: Could not find input set PNL6350.", Answer::Ok);
  facility.center->on.SelectSetComplete(false, "Could not find input set PNL6350.");
  ui.loop().processEvents();
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CommandDeckTest, RebootSendsOneToEveryBoard) {
  auto& f = Open();
  f.TabStrip1.clickTab(kConfiguration);
  ASSERT_TRUE(f.RebootButton.Enabled());
  f.RebootButton.click();
  ASSERT_EQ(facility.commands.size(), 1u);
  EXPECT_EQ(facility.commands[0].first, 1);
  EXPECT_EQ(facility.commands[0].second, (std::vector<std::int16_t>{0, 1, 2}));
  EXPECT_FALSE(f.RebootButton.Enabled());
  facility.sendFailure = "Set selection or restoration is already in progress.";
  ui.expectMessageBox("Error sending command: Set selection or restoration is already in progress.", Answer::Ok);
  f.RebootAllBoards();
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CommandDeckTest, TheControlsStayDisabledWhileAChangeRuns) {
  auto& f = Open();
  f.TabStrip1.clickTab(kConfiguration);
  f.ConfigList.SetListIndex(0);
  f.Activate();
  ui.loop().advance(4000);  // a timer tick with the tab shown
  EXPECT_FALSE(f.ConfigList.Enabled());
  EXPECT_FALSE(f.ActivateButton.Enabled());
  facility.center->on.ConfigChangeStarted();
  facility.center->on.ConfigChangeCompleted();
  ui.loop().processEvents();
  EXPECT_FALSE(f.ccControlForm().ChangeInProgress());
  EXPECT_TRUE(f.ConfigList.Enabled());
  f.ConfigList.clickItem(0);
  EXPECT_TRUE(f.ActivateButton.Enabled());
}

// ---- Board commands --------------------------------------------------------------------

TEST_F(CommandDeckTest, PressesOutsideTheBoardRowsOrWithTheRightButtonChangeNothing) {
  auto& f = Open();
  f.TabStrip1.clickTab(kBoardInfo);
  auto& g = f.BoardInfoGrid;
  const int x = g.cellLeft(1) + 10;
  f.ToggleBoardSelection(g, f.GridRowAtPoint(g, x, g.cellTop(0) + 10), 1);    // header
  f.ToggleBoardSelection(g, f.GridRowAtPoint(g, x, g.cellTop(2) + 5000), 1);  // below the last row
  f.ToggleBoardSelection(g, f.GridRowAtPoint(g, x, g.cellTop(1) + 10), 2);    // right button
  EXPECT_EQ(f.GridRowAtPoint(g, x, g.cellTop(2) + 5000), -1);
  EXPECT_EQ(g.RowData(1) + g.RowData(2), 0);
  EXPECT_FALSE(f.TelnetButton.Enabled());
}

TEST_F(CommandDeckTest, ASecondClickUnselectsAndDisablesTheSixButtons) {
  auto& f = Open();
  auto& g = f.BoardInfoGrid;
  const int x = g.cellLeft(0) + 10, y = g.cellTop(1) + 10;
  f.ToggleBoardSelection(g, f.GridRowAtPoint(g, x, y), 1);
  EXPECT_EQ(g.RowData(1), 1);
  EXPECT_EQ(Back(g, 1, 1), colour::Blue);
  for (auto* b : {&f.TelnetButton, &f.BoardOverrideButton, &f.ClearFlashButton, &f.ClearPMEMButton,
                  &f.BoardRebootButton, &f.PostMortemButton})
    EXPECT_TRUE(b->Enabled()) << b->Name();
  f.ToggleBoardSelection(g, f.GridRowAtPoint(g, x, y), 1);
  EXPECT_EQ(g.RowData(1), 0);
  EXPECT_EQ(Back(g, 1, 1), colour::White);
  for (auto* b : {&f.TelnetButton, &f.BoardOverrideButton, &f.ClearFlashButton, &f.ClearPMEMButton,
                  &f.BoardRebootButton, &f.PostMortemButton})
    EXPECT_FALSE(b->Enabled()) << b->Name();
}

TEST_F(CommandDeckTest, CommandsGoToTheSelectedBoardsAndOnlyClearFlashAsks) {
  auto& f = Open();
  f.SendBoardCommand(ids::BoardCommand::Reboot);  // nothing selected: nothing sent, the focus back on the grid
  EXPECT_TRUE(facility.commands.empty());
  EXPECT_EQ(f.focused(), "BoardInfoGrid");
  f.ToggleBoardSelection(f.BoardInfoGrid, 2, 1);
  f.BoardRebootButton.click();
  f.ClearPMEMButton.click();
  f.PostMortemButton.click();
  f.BoardOverrideButton.click();
  ui.expectMessageBox("Are you sure you want to clear flash on the selected boards?", Answer::No);
  f.ClearFlashButton.click();
  ui.expectMessageBox("Are you sure you want to clear flash on the selected boards?", Answer::Yes);
  f.ClearFlashButton.click();
  std::vector<std::int16_t> codes;
  for (auto& [code, boards] : facility.commands) {
    codes.push_back(code);
    EXPECT_EQ(boards, std::vector<std::int16_t>{2});  // row 2 is board 2 (board 1 has no row)
  }
  EXPECT_EQ(codes, (std::vector<std::int16_t>{1, 2, 16, 8, 4}));
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CommandDeckTest, SelectAllKeepsEarlierSelectionsAndTelnetStartsOneSessionPerBoardInRowOrder) {
  auto& f = Open();
  f.ToggleBoardSelection(f.BoardInfoGrid, 2, 1);
  f.SelectAllBoardsButton.click();
  EXPECT_EQ(f.BoardInfoGrid.RowData(1), 1);
  EXPECT_EQ(f.BoardInfoGrid.RowData(2), 1);
  f.TelnetButton.click();
  ASSERT_EQ(facility.programs.size(), 2u);
  EXPECT_EQ(facility.programs[0], (std::vector<std::string>{"x-terminal-emulator", "-e", "telnet", "10.1.2.3"}));
  EXPECT_EQ(facility.programs[1].back(), "10.1.2.4");
  f.UnselectButton.click();
  EXPECT_EQ(f.BoardInfoGrid.RowData(1) + f.BoardInfoGrid.RowData(2), 0);
}

// ---- State and up-time -----------------------------------------------------------------

TEST_F(CommandDeckTest, UpTimeTexts) {
  struct Case {
    std::int32_t ticks;
    int rate;
    const char* text;
  };
  const Case cases[] = {{59, 60, "00:00:00"},
                        {60, 60, "00:00:01"},
                        {5184000, 60, "1 days 00:00:00"},
                        {4320000, 50, "1 days 00:00:00"},
                        {(13 * 3600 + 5 * 60 + 59) * 60, 60, "13:05:59"},
                        {((2 * 24 + 3) * 3600 + 4 * 60 + 5) * 50, 50, "2 days 03:04:05"}};
  for (const auto& c : cases) EXPECT_EQ(UpTimeText(c.ticks, c.rate), c.text) << c.ticks;
}

TEST_F(CommandDeckTest, HelloStatesAndTheirColours) {
  auto& f = Open();
  auto& g = f.CardWatchGrid;
  f.UpdateHalloInfo(0, 0x1001, 5184000);
  EXPECT_EQ(Text(g, 1, 1), "Active-Auto");
  EXPECT_EQ(Back(g, 1, 1), colour::Green);
  EXPECT_EQ(Text(g, 1, 2), "1 days 00:00:00");
  f.UpdateHalloInfo(0, 0, 600);
  EXPECT_EQ(Text(g, 1, 1), "Inactive");
  EXPECT_EQ(Back(g, 1, 1), colour::Red);
  EXPECT_EQ(Text(g, 1, 2), "00:00:00");
  EXPECT_EQ(Text(f.BoardInfoGrid, 1, 2), "?");
  EXPECT_EQ(Text(f.BoardInfoGrid, 1, 3), "?");
  f.UpdateHalloInfo(0, 0x0111, 700);  // no such state: the cell empty, its colours kept
  EXPECT_EQ(Text(g, 1, 1), "");
  EXPECT_EQ(Back(g, 1, 1), colour::Red);
  const auto row2 = Text(g, 2, 1);
  f.UpdateHalloInfo(1, 0x1000, 100);  // the board without a row
  f.UpdateHalloInfo(9, 0x1000, 100);  // no such board
  f.UpdateHalloInfo(-1, 0x1000, 100);
  EXPECT_EQ(Text(g, 2, 1), row2);
  EXPECT_EQ(Text(g, 1, 1), "");
}

TEST_F(CommandDeckTest, ALoadingBoardShowsLoadingUntilItsTicksMove) {
  auto& f = Open();
  auto& g = f.CardWatchGrid;
  f.UpdateHalloInfo(0, 0x1001, 1000);
  f.TransferStarted(Key("10.1.2.3"), 5, "active/RC.SYS", 1024);
  EXPECT_EQ(Text(g, 1, 1), "LOADING...");
  EXPECT_EQ(Back(g, 1, 1), colour::Cyan);
  f.UpdateHalloInfo(0, 0x1001, 1000);
  EXPECT_EQ(Text(g, 1, 1), "LOADING...");
  f.UpdateHalloInfo(0, 0x1001, 1060);
  EXPECT_EQ(Text(g, 1, 1), "Active-Auto");
  EXPECT_EQ(Back(g, 1, 1), colour::Green);
  EXPECT_EQ(f.BoardLoading()[0], 0);
}

TEST_F(CommandDeckTest, AWaitAcrossMidnightEndsAndThenCellsChangeOnlyWithTheirValues) {
  auto& f = Open();
  clock = 86398;  // 23:59:58
  f.TransferStatus(Key("10.1.2.3"), 2, "");
  EXPECT_TRUE(f.RowState(1).Waiting);
  clock = 2;  // four seconds later, after midnight
  f.UpdateHalloInfo(0, 0x1000, 100);
  EXPECT_TRUE(f.RowState(1).Waiting);
  clock = 4;
  f.UpdateHalloInfo(0, 0x1000, 100);
  EXPECT_FALSE(f.RowState(1).Waiting);
  EXPECT_TRUE(f.RowState(1).Refreshed);
  // From now on a repeated state does not rewrite its cell.
  f.CardWatchGrid.SetTextMatrix(1, 1, "mark");
  f.UpdateHalloInfo(0, 0x1000, 160);
  EXPECT_EQ(Text(f.CardWatchGrid, 1, 1), "mark");
  EXPECT_EQ(Text(f.CardWatchGrid, 1, 2), "00:00:02");
}

// ---- Checks ----------------------------------------------------------------------------

TEST_F(CommandDeckTest, ConfigurationAndCodeChecks) {
  facility.boards[0].configCrc = 0x0AAA;
  facility.boards[0].appName = "rc.sys ";
  auto& f = Open();
  auto& g = f.BoardInfoGrid;
  f.UpdateBoardInfo(0, 0x1234, 0x0AAA, -1, -1);
  EXPECT_EQ(Text(g, 1, 2), "OK");
  EXPECT_EQ(Text(g, 1, 3), "OK");  // the image's name differs only in letter case
  EXPECT_EQ(Back(g, 1, 3), colour::Green);
  f.UpdateBoardInfo(0, 0x1111, 0x0BBB, -1, -1);
  EXPECT_EQ(Text(g, 1, 2), "MISMATCH");
  EXPECT_EQ(Text(g, 1, 3), "MISMATCH");
  EXPECT_EQ(Back(g, 1, 3), colour::Red);
  f.UpdateBoardInfo(0, -1, -1, 1, 0);  // pending code only
  EXPECT_EQ(Text(g, 1, 3), "PENDING REBOOT");
  EXPECT_EQ(Text(g, 1, 2), "MISMATCH");
  f.UpdateBoardInfo(0, 0x1234, 0, -1, -1);  // a configuration CRC of 0
  EXPECT_EQ(Text(g, 1, 2), "?");
  facility.boards[0].appName = "OTHER.SYS";  // not a known image: the code cell stays
  f.UpdateBoardInfo(0, 0x1234, 0x0AAA, -1, -1);
  EXPECT_EQ(Text(g, 1, 3), "OK");
  f.UpdateBoardInfo(0, -1, -1, -1, -1);
  EXPECT_EQ(Text(g, 1, 2), "?");
  EXPECT_EQ(Text(g, 1, 3), "?");
  EXPECT_EQ(Back(g, 1, 3), colour::Cyan);
}

TEST_F(CommandDeckTest, BootpRepliesMatchTheEthernetAddressIgnoringCase) {
  auto& f = Open();
  facility.center->on.Info("Bootp reply sent to 10.1.2.9 00000A0A0199");  // not in the set
  EXPECT_FALSE(f.RowState(1).Waiting);
  EXPECT_FALSE(f.RowState(2).Waiting);
  facility.center->on.Info("Bootp reply sent to 10.1.2.4 00000a0a010c");
  EXPECT_TRUE(f.RowState(2).Waiting);
  facility.center->on.Info("Bootp reply sent to 10.1.2.3 zz");  // no address: listed only
  facility.center->on.Fatal("dnsmasq ended");
  facility.center->on.NonFatal("Bootp reply sent to 10.1.2.3 00000A0A010B");  // only Info counts
  EXPECT_FALSE(f.RowState(1).Waiting);
  EXPECT_EQ(f.BootpList.ListCount(), 5);
}

TEST_F(CommandDeckTest, ABootpReplyDuringAReloadWaitsForIt) {
  auto& f = Open();
  f.UnloadConfigControls();
  // The reload happens while the reply waits (the events it lets run).
  int yields = 0;
  ui.loop().setYieldHook([&](int) {
    if (++yields == 3)
      ui.loop().post([&] { f.LoadConfigControls(); });
  });
  f.BootpReplied("00000A0A010B");
  EXPECT_TRUE(f.RowState(1).Waiting);
  // Without a load, the wait gives up after two seconds.
  f.UnloadConfigControls();
  ui.loop().setYieldHook([&](int) { ui.loop().advance(100); });
  const auto start = ui.loop().now();
  f.BootpReplied("00000A0A010B");
  EXPECT_FALSE(f.ConfigControlsLoaded());
  EXPECT_EQ(ui.loop().now() - start, 2000);
}

// ---- Transfers -------------------------------------------------------------------------

TEST_F(CommandDeckTest, TransferEvents) {
  auto& f = Open();
  auto& t = f.TFTPGrid;
  const auto a = Key("10.1.2.3");
  f.TransferStarted(Key("10.9.9.9"), 1, "active/RC.SYS", 3);  // another PC's board
  f.TransferProgress(a, 1, 1);                                // before a start
  EXPECT_EQ(Text(t, 1, 1), "");
  f.TransferStarted(a, 1, "RC.SYS", 3);
  EXPECT_EQ(Text(t, 1, 1), "RC.SYS");  // a path without "/" shown whole
  EXPECT_EQ(Text(t, 1, 2), "Transfer started");
  EXPECT_EQ(Text(t, 1, 3), "0");
  f.TransferProgress(a, 2, 2);  // a foreign identifier
  f.TransferProgress(a, 1, 4);  // above the size
  EXPECT_EQ(Text(t, 1, 3), "0");
  f.TransferProgress(a, 1, 1);
  EXPECT_EQ(Text(t, 1, 3), "33");
  f.TransferStarted(a, 2, "active/STUDIO/CONFIG.DAT", 8);
  EXPECT_EQ(Text(t, 1, 1), "CONFIG.DAT");
  f.TransferProgress(a, 2, 1);
  EXPECT_EQ(Text(t, 1, 3), "12");
  f.TransferProgress(a, 2, 3);
  EXPECT_EQ(Text(t, 1, 3), "38");
  for (int i = 0; i < 3; ++i) f.TransferStatus(a, 4, "");
  EXPECT_EQ(Text(t, 1, 2), "Packet Timeouts = 3");
  f.TransferStatus(a, 2, "");
  EXPECT_EQ(Text(t, 1, 2), "Transfer succeeded. 3 packets timed out.");
  EXPECT_EQ(Text(t, 1, 3), " 100");
  EXPECT_EQ(f.RowPacketTimeouts(1), 0);
  f.TransferStarted(a, 3, "active/RC.SYS", 512);
  f.TransferStatus(a, 3, "Unknown transfer ID");
  EXPECT_EQ(Text(t, 1, 2), "Transfer failed: Unknown transfer ID");
  EXPECT_EQ(Back(t, 1, 2), colour::Red);
  f.TransferStarted(a, 4, "active/RC.SYS", 512);
  f.TransferStatus(a, 3, "disk full");
  f.TransferProgress(a, 4, 256);  // the failed transfer's identifier is gone: ignored
  EXPECT_EQ(Back(t, 1, 2), colour::Red);
  f.TransferStarted(a, 5, "active/RC.SYS", 512);
  f.TransferStatus(a, 3, "again");
  f.TransferStatus(a, 4, "");  // a later time-out colours it green again
  EXPECT_EQ(Back(t, 1, 2), colour::Green);
}

TEST_F(CommandDeckTest, PercentagesRoundHalvesToEven) {
  EXPECT_EQ(PercentDone(1, 3), 33);
  EXPECT_EQ(PercentDone(1, 8), 12);
  EXPECT_EQ(PercentDone(3, 8), 38);
  EXPECT_EQ(PercentDone(5, 8), 62);
  EXPECT_EQ(PercentDone(7, 8), 88);
}

// ---- The window ------------------------------------------------------------------------

TEST_F(CommandDeckTest, OptionsFromTheSettings) {
  struct Case {
    std::optional<std::string> ntscpal, timesync;
    bool ntsc, sync;
  };
  const Case cases[] = {{std::nullopt, std::nullopt, true, false},
                        {"ntsc", "Off", false, false},
                        {"PAL", "", false, true},
                        {"NTSC", "On", true, true}};
  for (const auto& c : cases) {
    if (c.ntscpal)
      ui.SaveSetting(kSettingsApp, kSettingsSection, "NTSCPAL", *c.ntscpal);
    if (c.timesync)
      ui.SaveSetting(kSettingsApp, kSettingsSection, "TimeSync", *c.timesync);
    auto& f = Open();
    EXPECT_EQ(f.MenuOptionsScanRateNTSC.Checked(), c.ntsc);
    EXPECT_EQ(f.MenuOptionsScanRatePAL.Checked(), !c.ntsc);
    EXPECT_EQ(f.MenuOptionsTimeSync.Checked(), c.sync);
    EXPECT_EQ(facility.clockSyncs, c.sync ? 1 : 0);
    form.reset();
    EXPECT_EQ(facility.clockSyncs, 0);
  }
}

TEST_F(CommandDeckTest, TimeSyncAndScanRateMenus) {
  auto& f = Open();
  f.MenuOptionsTimeSync.click();
  EXPECT_EQ(facility.clockSyncs, 1);
  f.MenuOptionsTimeSync.click();
  EXPECT_EQ(facility.clockSyncs, 0);
  f.MenuOptionsTimeSync.click();
  EXPECT_EQ(facility.clockSyncStarts, 2);  // loading it again starts it again
  f.MenuOptionsScanRatePAL.click();
  f.MenuOptionsScanRatePAL.click();  // already checked: nothing
  f.UpdateHalloInfo(0, 0x1000, 100);
  EXPECT_EQ(Text(f.CardWatchGrid, 1, 2), "00:00:02");
  const auto saved = ui.savedSettings();
  EXPECT_EQ(std::count(saved.begin(), saved.end(), "TKS CommandDeck\\Options\\NTSCPAL=PAL"), 1);
}

TEST_F(CommandDeckTest, CloseDuringAChangeIsRefused) {
  auto& f = Open();
  facility.center->on.ConfigChangeStarted();
  ui.loop().processEvents();
  f.closedByUser();
  EXPECT_TRUE(f.Loaded());
  facility.center->on.ConfigChangeCompleted();
  ui.loop().processEvents();
  f.closedByUser();
  EXPECT_FALSE(f.Loaded());
}

TEST_F(CommandDeckTest, TheConfigurationTabLeavesAMaximisedWindowsSize) {
  auto& f = Open();
  f.SetWindowState(platform::ui::WindowState::Maximized);
  f.Move(0, 0, 20000, 15000);
  f.TabStrip1.clickTab(kCardWatch);
  f.TabStrip1.clickTab(kConfiguration);
  EXPECT_EQ(f.Width(), 20000);
  EXPECT_EQ(f.Height(), 15000);
}

TEST_F(CommandDeckTest, BootpListScrollsTheNewestLineIntoView) {
  auto& f = Open();
  f.TabStrip1.clickTab(kBootp);
  ASSERT_GT(f.BootpVisibleLines(), 2);
  facility.center->on.Info("one");
  EXPECT_EQ(f.BootpList.TopIndex(), 0);  // fewer lines than it shows
  for (int i = 0; i < f.BootpVisibleLines() + 5; ++i) facility.center->on.Info("line " + std::to_string(i));
  EXPECT_EQ(f.BootpList.TopIndex(), f.BootpList.ListCount() - f.BootpVisibleLines());
  f.BootpClear.click();
  EXPECT_EQ(f.BootpList.ListCount(), 0);
}

// ---- The set-change relay --------------------------------------------------------------

TEST_F(CommandDeckTest, AChangeStartedElsewhereIsAcknowledgedAfterTheControlsAreReleased) {
  auto& f = Open();
  facility.center->on.ConfigChangeStarted();
  EXPECT_FALSE(f.ConfigControlsLoaded());   // released in the event
  EXPECT_EQ(facility.acknowledgements, 0);  // acknowledged only once the posted work runs
  ui.loop().processEvents();
  EXPECT_EQ(facility.acknowledgements, 1);
  EXPECT_TRUE(f.lblStatus.Visible());
  EXPECT_EQ(f.lblStatus.Caption(), "Set is Changing");
  facility.center->on.ConfigChangeCompleted();
  ui.loop().processEvents();
  EXPECT_FALSE(f.lblStatus.Visible());
  EXPECT_TRUE(f.ConfigControlsLoaded());
  EXPECT_EQ(facility.configLoads, 2);
}

TEST_F(CommandDeckTest, AStartDuringOurSelectionDoesNotUnloadTwiceAndAStartAtLoadIsAcknowledged) {
  facility.changing = true;
  auto& f = Open();
  EXPECT_EQ(facility.acknowledgements, 1);
  EXPECT_FALSE(f.ConfigControlsLoaded());
  facility.changing = false;
  facility.center->on.ConfigChangeCompleted();
  ui.loop().processEvents();
  ASSERT_TRUE(f.ConfigControlsLoaded());
  f.ConfigList.SetListIndex(0);
  f.Activate();
  const int loads = facility.configLoads;
  facility.center->on.ConfigChangeStarted();
  ui.loop().processEvents();
  EXPECT_EQ(facility.configLoads, loads);
  EXPECT_EQ(facility.acknowledgements, 2);
}

TEST_F(CommandDeckTest, AFailingHandlerAsksAndNoEndsTheProgram) {
  auto& f = Open();
  facility.boards.resize(1);  // the board status control now refuses board 2
  ui.expectMessageBox("An error occurred while handling a board CRC info change: <", Answer::Yes);
  facility.status->on.Crc(2, CrcInfo{1, 2});
  EXPECT_EQ(ended, 0);
  f.UnloadConfigControls();
  facility.refreshFails = true;
  facility.center->on.SelectSetComplete(true, "");
  ui.expectMessageBox(
      "An error occurred while attempting to handle a configuration select set completion: <Could not read the "
      "active set.>. Continue?",
      Answer::No);
  ui.loop().processEvents();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(ui.verify(), "");
}

}  // namespace
}  // namespace suite::commanddeck

namespace suite::commanddeck {
namespace {

// One instance: the first start goes on; the program started while it runs ends at once
// with 0 (it would otherwise show its window until stopped).
TEST(CommandDeckModuleTest, ASecondStartEndsAtOnce) {
  platform::registry::testing::TempRoot root;
  ASSERT_TRUE(CommandDeckModule::FirstInstance());
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto second = platform::sys::Process::start(COMMANDDECK_BINARY, {}, {.outputFile = root.path() / "second.log"});
  const auto exit = second.wait(std::chrono::seconds(60));  // the hang guard; it ends at once
  if (!exit)
    second.signal(SIGKILL);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 0);
}

}  // namespace
}  // namespace suite::commanddeck
