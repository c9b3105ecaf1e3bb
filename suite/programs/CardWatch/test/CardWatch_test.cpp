// CardWatch's window and start over the controls of CardWatchFixture.h: the grid's texts, the
// checks and their colours, the alarm on the headless loop's clock, and the start and the
// set-change exit.
#include <gtest/gtest.h>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/CardWatch/Form1.h"
#include "suite/programs/CardWatch/test/CardWatchFixture.h"

namespace suite::cardwatch {
namespace {

using platform::ui::Answer;
using testing::NamedBoard;

class CardWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { facility.boards = {NamedBoard("RC1"), NamedBoard("RC2")}; }
  // Builds the window; whether it is to be shown.
  bool Open() {
    form = std::make_unique<Form1>(controls);
    form->EndProgram = [this] {
      ++ended;
      form->Unload();
    };
    const bool shown = form->Start();
    if (shown)
      form->Load();
    return shown;
  }
  std::string Text(int row, int col) const { return form->StatusGrid.TextMatrix(row, col); }
  std::optional<int> Back(int row, int col) const { return form->StatusGrid.cellBackColor(row, col); }
  // Beeps over `ms` of the loop's clock.
  int BeepsOver(int ms) {
    const int before = ui.beeps();
    ui.loop().advance(ms);
    return ui.beeps() - before;
  }

  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  testing::Facility facility;
  testing::FakeControls controls{facility};
  std::unique_ptr<Form1> form;
  int ended = 0;
};

// ---- The grid --------------------------------------------------------------------------

TEST_F(CardWatchTest, TheCellTexts) {
  // Free bytes are unsigned: the figures of a board with more than 2 GB free show whole.
  facility.boards[0].memory = {0x80000000u, 4014080000u, 0xFFFFFFFFu, 7};
  facility.boards[0].crc = {0x00AB, static_cast<std::int16_t>(0xFFFF)};
  ASSERT_TRUE(Open());
  EXPECT_EQ(Text(0, 1), "appName");
  EXPECT_EQ(Text(0, 9), " listMemAvail");
  EXPECT_EQ(Text(1, 0), "RC1  ");
  EXPECT_EQ(Text(1, 1), "RC.SYS");
  EXPECT_EQ(Text(1, 3), " 123");
  EXPECT_EQ(Text(1, 4), "Active-Auto");
  EXPECT_EQ(Text(1, 5), "AB");
  EXPECT_EQ(Text(1, 6), "FFFF");
  EXPECT_EQ(Text(1, 7), " 2147483648");
  EXPECT_EQ(Text(1, 8), " 4014080000");
  // 4294967295 is as far as the board's 32-bit count reaches: the board may have more.
  EXPECT_EQ(Text(1, 9), " 4294967295 or more");
  EXPECT_EQ(Text(1, 10), " 7");
  EXPECT_EQ(Text(2, 7), " 1000");
  EXPECT_EQ(Text(1, 11), "6.1.1");
  form->SetHalloStatus(0, 0x0111, 5);
  EXPECT_EQ(Text(1, 4), "Unknown");
}

TEST_F(CardWatchTest, BoardsWithoutInformationShowNotAvailable) {
  facility.boards = {NamedBoard("LOWER", "f"), NamedBoard("UPPER", "F"), NamedBoard("EXT", "X")};
  ASSERT_TRUE(Open());
  for (int col : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    EXPECT_EQ(Text(1, col), "N/A") << col;
    EXPECT_EQ(Text(3, col), "N/A") << col;
    EXPECT_NE(Text(2, col), "N/A") << col;
    EXPECT_FALSE(Back(1, col)) << col;
  }
  EXPECT_EQ(form->Alarm(0).AppCrcOk, -1);
}

// Every column shows whole: a wide version, or a memory figure marked "or more", widens its
// column and the window with it.
TEST_F(CardWatchTest, TheWindowWidensToShowEveryColumn) {
  facility.boards[0].memory = {0xFFFFFFFFu, 4014080000u, 0xFFFFFFFFu, 0};
  facility.boards[0].general.version = "RouterControl 6.1.1 Dec 16 2026";
  ASSERT_TRUE(Open());
  int columns = 0;
  for (int col = 0; col < 12; ++col) columns += form->StatusGrid.ColWidth(col);
  EXPECT_LE(columns + ui.screen().vScrollWidth, form->StatusGrid.Width());
  EXPECT_LE(form->StatusGrid.Left() + form->StatusGrid.Width(), form->ScaleWidth());
  for (int col = 7; col <= 11; ++col) {
    EXPECT_GE(form->StatusGrid.ColWidth(col), static_cast<int>(Text(1, col).size()) * 105) << col;
  }
}

TEST_F(CardWatchTest, RowLabelsAndColumnsThatOnlyWiden) {
  EXPECT_EQ(RowLabel("ABCD", true), "ABCD-R    ");
  EXPECT_EQ(RowLabel("ABCDEFGHIJ", true), "ABCDEFGHIJ");
  EXPECT_EQ(RowLabel("AB  ", true), "AB-R      ");
  EXPECT_EQ(RowLabel("ABCD", false), "ABCD  ");
  ASSERT_TRUE(Open());
  form->SetGeneralInfo(0, "A-VERY-LONG-APPLICATION", "addr", 1, "v");
  const int wide = form->StatusGrid.ColWidth(1);
  form->SetGeneralInfo(0, "X", "addr", 1, "v");
  EXPECT_EQ(form->StatusGrid.ColWidth(1), wide);
  EXPECT_EQ(Text(1, 1), "X");
}

TEST_F(CardWatchTest, RefreshWaitsForTheNextPollAndThePollReadsTheHelloStatus) {
  ASSERT_TRUE(Open());
  form->Command1.on.Click();
  EXPECT_EQ(facility.refreshes, 1);
  EXPECT_FALSE(form->Command1.Enabled());
  facility.boards[1].hello = {0x0101, 0, 999};
  ui.loop().advance(10000);
  EXPECT_TRUE(form->Command1.Enabled());
  EXPECT_EQ(Text(2, 4), "Standby-Auto");
  EXPECT_EQ(Text(2, 3), " 999");
}

TEST_F(CardWatchTest, AFailingPollAsksAndNoEndsTheProgram) {
  ASSERT_TRUE(Open());
  facility.boards.resize(1);  // board 1 is refused from now on
  ui.expectMessageBox("Error Getting CardWatch: -2147467259:", Answer::Yes);
  ui.loop().advance(10000);
  EXPECT_EQ(ended, 0);
  ui.expectMessageBox("Error Getting CardWatch: ", Answer::No);
  ui.loop().advance(10000);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(ui.verify(), "");
}

// ---- Checks and alarm ------------------------------------------------------------------

TEST_F(CardWatchTest, TheCodeAndConfigurationChecks) {
  facility.boards[0].general.appName = "  rc.sys ";
  facility.boards[1].general.appName = "OTHER.SYS";
  ASSERT_TRUE(Open());
  EXPECT_EQ(form->ImageIndex(0), 0);
  EXPECT_EQ(Back(1, 5), colour::Good);
  EXPECT_EQ(Back(1, 6), colour::Good);
  EXPECT_EQ(Back(1, 4), colour::Good);
  EXPECT_EQ(Back(2, 5), colour::Unknown);  // no known image: light cyan, and beeps
  EXPECT_EQ(BeepsOver(1000), 2);
  // Once found, the image stays whatever the board reports later.
  form->SetGeneralInfo(0, "OTHER.SYS", "a", 1, "v");
  EXPECT_EQ(form->ImageIndex(0), 0);
  form->SetCRCInfo(0, 0x1111, 0x0AAA);
  EXPECT_EQ(Back(1, 5), colour::Bad);
}

TEST_F(CardWatchTest, WhatTheServerHeardBeforeTheSubscriptionsShowsOnceTheWindowIsUp) {
  // The server's first answers from a board arrive after the window read it and before it
  // subscribed: they are notified to nobody, and the row shows them all the same.
  facility.boards[0].general = {};
  facility.boards[0].crc = {};
  facility.whileCenterLoads = [this] {
    facility.boards[0].general = NamedBoard("RC1").general;
    facility.boards[0].crc = NamedBoard("RC1").crc;
  };
  ASSERT_TRUE(Open());
  EXPECT_EQ(Text(1, 11), "6.1.1");
  EXPECT_EQ(form->ImageIndex(0), 0);
  EXPECT_EQ(Back(1, 5), colour::Good);
  EXPECT_EQ(Back(1, 6), colour::Good);
  EXPECT_EQ(facility.subscribed, (std::vector<std::int16_t>{0, 1}));
}

TEST_F(CardWatchTest, ARepeatedBadCrcColoursOnceAndStartsTheAlarmOnce) {
  ASSERT_TRUE(Open());
  form->SetCRCInfo(0, 0x1234, 0x0BBB);
  EXPECT_EQ(Back(1, 6), colour::Bad);
  EXPECT_EQ(form->AlarmTimer.Interval(), 500);
  form->StatusGrid.SetCell(platform::ui::cellSetting::BackColor, 1, 6, 1, 6, "");  // to see a second colouring
  form->AlarmTimer.SetInterval(0);                                                 // to see a second StartAlarm
  form->SetCRCInfo(0, 0x1234, 0x0BBB);
  EXPECT_FALSE(Back(1, 6));
  EXPECT_EQ(form->AlarmTimer.Interval(), 0);
}

TEST_F(CardWatchTest, AnInactiveBoardTurnsRedAndBeepsFromTheNextAlarmCheck) {
  ASSERT_TRUE(Open());
  ui.loop().advance(4000);
  form->SetHalloStatus(1, 0, 50);
  EXPECT_EQ(Back(2, 4), colour::Bad);
  EXPECT_EQ(Text(2, 4), "Inactive");
  EXPECT_EQ(BeepsOver(999), 0);
  EXPECT_EQ(BeepsOver(1), 0);  // the alarm check at 5 s starts the beeper
  EXPECT_EQ(BeepsOver(500), 1);
}

TEST_F(CardWatchTest, TheBeepingGoesOnUntilEveryBoardIsGood) {
  ASSERT_TRUE(Open());
  form->SetCRCInfo(0, 0x1234, 0x0BBB);
  form->SetCRCInfo(1, 0x1234, 0x0BBB);
  EXPECT_EQ(BeepsOver(5000), 10);
  form->SetCRCInfo(0, 0x1234, 0x0AAA);
  EXPECT_EQ(BeepsOver(5000), 10);
  form->SetCRCInfo(1, 0x1234, 0x0AAA);
  BeepsOver(5000);  // the next alarm check stops it
  EXPECT_EQ(BeepsOver(5000), 0);
  EXPECT_EQ(form->AlarmTimer.Interval(), 0);
}

TEST_F(CardWatchTest, UncheckingTheAlarmSilencesAtOnceAndCheckingRunsTheChecksAgain) {
  ASSERT_TRUE(Open());
  form->SetCRCInfo(0, 0x1234, 0x0BBB);
  EXPECT_EQ(BeepsOver(1000), 2);
  form->MenuOptionsAlarmEnabled.click();
  EXPECT_FALSE(form->MenuOptionsAlarmEnabled.Checked());
  EXPECT_EQ(BeepsOver(20000), 0);
  form->SetCRCInfo(1, 0x1234, 0x0BBB);  // StartAlarm does nothing while unchecked
  EXPECT_EQ(BeepsOver(5000), 0);
  form->MenuOptionsAlarmEnabled.click();
  EXPECT_EQ(BeepsOver(5000), 0);  // the first check comes at 5 s
  EXPECT_EQ(BeepsOver(1000), 2);
}

TEST_F(CardWatchTest, ASilentBoardNeverAlarmsAndAnEmptyImageListMakesEveryBoardCyan) {
  facility.boards[1].silent = true;  // the board status server has nothing of it
  ui.expectMessageBox("Error -2147467259:no information. Resume?", Answer::Yes);
  ASSERT_TRUE(Open());
  EXPECT_EQ(form->Alarm(1).HelloOk, -1);
  EXPECT_EQ(form->Alarm(1).ConfigCrcOk, -1);
  EXPECT_EQ(form->Alarm(1).AppCrcOk, -1);
  EXPECT_FALSE(Back(2, 5));
  ui.expectMessageBox("Error Getting CardWatch: ", Answer::Yes)
      .expectMessageBox("Error Getting CardWatch: ", Answer::Yes);
  EXPECT_EQ(BeepsOver(20000), 0);
  form->SetCRCInfo(5, 1, 2);  // a board outside the grid changes nothing
  EXPECT_EQ(BeepsOver(5000), 0);
  EXPECT_EQ(ui.verify(), "");

  form->Unload();
  facility.boards[1].silent = false;
  facility.images.clear();
  ASSERT_TRUE(Open());
  EXPECT_EQ(Back(1, 5), colour::Unknown);
  EXPECT_EQ(Back(2, 5), colour::Unknown);
}

// ---- The start -------------------------------------------------------------------------

TEST_F(CardWatchTest, WithoutAnActiveSetOnlyTheMessage) {
  facility.activeSet = false;
  ui.expectMessageBox("You can't run the board status display until you have an active set.", Answer::Ok);
  EXPECT_FALSE(Module1::Main(controls));
  EXPECT_EQ(ui.verify(), "");
  facility.activeSet = true;
  facility.centerFails = true;
  ui.expectMessageBox("Unable to load the CommandDeckServer", Answer::Ok);
  EXPECT_FALSE(Module1::Main(controls));
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CardWatchTest, ASetChangeRunningAtTheStartEndsWithoutAWindowOrAMessage) {
  facility.changing = true;
  EXPECT_TRUE(Module1::Main(controls));
  EXPECT_FALSE(Open());
  EXPECT_TRUE(facility.subscribed.empty());
  EXPECT_EQ(facility.centerStops, 1);
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CardWatchTest, ASetChangeEndsTheProgramAfterStoppingItsNotifications) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(facility.subscribed, (std::vector<std::int16_t>{0, 1}));
  EXPECT_EQ(facility.centerNotifies, 1);
  facility.center->on.ConfigChangeStarted();
  EXPECT_TRUE(form->Loaded());  // not inside the control's event
  ui.loop().processEvents();
  EXPECT_FALSE(form->Loaded());
  EXPECT_EQ(facility.unsubscribed, (std::vector<std::int16_t>{0, 1}));
  EXPECT_EQ(facility.centerStops, 1);
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CardWatchTest, NoBoardsGiveTheHeaderRowOnly) {
  facility.boards.clear();
  ASSERT_TRUE(Open());
  EXPECT_EQ(form->StatusGrid.Rows(), 1);
  EXPECT_EQ(Text(0, 11), "Version");
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CardWatchTest, AFailingSubscriptionNamesItsBoardAndTheOthersAreSubscribed) {
  facility.boards.push_back(NamedBoard("RC3"));
  facility.refuseNotify = {1};
  ui.expectMessageBox(
      "Error starting notification.  Board index = 1 (The board status server refused the subscription)", Answer::Ok);
  ASSERT_TRUE(Open());
  EXPECT_EQ(facility.subscribed, (std::vector<std::int16_t>{0, 2}));
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(CardWatchTest, AFailingStartStepAsksAndNoEnds) {
  facility.boards[0].silent = true;
  ui.expectMessageBox("Error -2147467259:no information. Resume?", Answer::No);
  EXPECT_FALSE(Open());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(facility.subscribed.empty());
  EXPECT_EQ(ui.verify(), "");
}

}  // namespace
}  // namespace suite::cardwatch
