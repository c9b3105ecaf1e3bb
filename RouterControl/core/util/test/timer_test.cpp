#include "RouterControl/core/util/timer.h"

#include <gtest/gtest.h>

#include <string>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/host/shell/shell.h"

namespace {

// The timestamp counter runs at 1 MHz and moves only when the test says so.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rc::installCoreServices({.timestamp = [this] { return now_; }, .timestampRate = 1'000'000});
    timer_->Reset();
  }
  void TearDown() override {
    timer_->Reset();
    rc::installCoreServices({});
  }

  void Run(int t, std::uint64_t micros) {
    timer_->Start(t);
    now_ += micros;
    timer_->Stop(t);
    now_ += 1000;
  }

  std::string Show(int brief, int expectedResult = 0) {
    rc::test::CapturedOutput out;
    EXPECT_EQ(timer_->Show(brief, out.File()), expectedResult);
    return out.Text();
  }

  std::uint64_t now_ = 5'000'000;
  rc::Timer* timer_ = rc::Timer::Instance();
};

TEST_F(TimerTest, SummaryGivesAverageSpreadMinimumAndMaximum) {
  timer_->Name(0, "resolve");
  Run(0, 10);
  Run(0, 20);
  Run(0, 30);
  EXPECT_EQ(Show(1),
            "== Timer ==========================================\n"
            "## Runs    Avg    Std    Min    Max  Name\n"
            "-- ---- ------ ------ ------ ------  ------\n"
            "00    3   20.0    4.7   10.0   30.0  resolve\n"
            "========================================== Timer ==\n");
}

TEST_F(TimerTest, FullReportLeavesShorterTimersBlank) {
  Run(2, 5);
  Run(2, 7);
  Run(7, 100);
  EXPECT_EQ(Show(0),
            "== Timer ==========================================\n"
            "2 runs max, 2 timers\n"
            "Run  Timer #/Run Count ->\n"
            "  |  02/02  07/01 \n"
            "  1    5.0  100.0 \n"
            "  2    7.0        \n"
            "    ------ ------ \n"
            "Avg    6.0  100.0 \n"
            "Std    0.7    0.0 \n"
            "## Runs    Avg    Std    Min    Max  Name\n"
            "-- ---- ------ ------ ------ ------  ------\n"
            "02    2    6.0    0.7    5.0    7.0  \n"
            "07    1  100.0    0.0  100.0  100.0  \n"
            "========================================== Timer ==\n");
}

TEST_F(TimerTest, NothingRecordedAndNamesAndLimits) {
  EXPECT_EQ(Show(0, -1),
            "== Timer ==========================================\n"
            "No runs available\n");
  timer_->Name(4, "first");
  timer_->Name(4, "second");
  timer_->Name(5, std::string(80, 'n').c_str());
  timer_->Name(20, "outside");
  Run(20, 1);
  Run(-1, 1);
  for (int i = 0; i < rc::Timer::kRuns + 3; ++i) Run(4, 2);
  Run(5, 1);
  const std::string summary = Show(1);
  EXPECT_NE(summary.find("04  500    2.0    0.0    2.0    2.0  first\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("  " + std::string(59, 'n') + "\n"), std::string::npos) << summary;
  EXPECT_EQ(timer_->Reset(), 0);
  EXPECT_EQ(Show(1, -1).find("No runs available"), 52u);
}

// The shell commands print to the caller and empty the board.
TEST_F(TimerTest, TheShellCommandsShowAndReset) {
  rc::timerCommandsAdd();
  const auto shell = [](const char* line) {
    rc::test::CapturedOutput out;
    rtos::Shell::instance().execute(line, out.File());
    return out.Text();
  };
  timer_->Name(2, "take");
  Run(2, 10);
  EXPECT_NE(shell("timerShow 1").find("02    1   10.0    0.0   10.0   10.0  take\n"), std::string::npos);
  EXPECT_NE(shell("timerReset").find("value = 0"), std::string::npos);
  EXPECT_NE(shell("timerShow 1").find("No runs available\nvalue = -1"), std::string::npos);
  EXPECT_NE(shell("timerShow \"abc\"").find("argument 1 must be a number"), std::string::npos);
}

}  // namespace
