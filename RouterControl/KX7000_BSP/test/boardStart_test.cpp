#include "RouterControl/KX7000_BSP/board/boardStart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/KX7000_BSP/test/boardProcess.h"
#include "RouterControl/host/rebootLib.h"

namespace bsp::test {
namespace {

// Boards side by side share a frame only when their parent folder is marked as one.
TEST(BoardStart, FrameFileIsSharedByBoardsInAMarkedFolder) {
  auto dir = testDir();
  rtos::BoardOptions a, b, none;
  a.dir = dir / "b1";
  b.dir = (dir / "b2").string() + "/";
  EXPECT_TRUE(boardFrameFile(a).empty());
  ASSERT_TRUE(markFrame(dir));
  ASSERT_TRUE(markFrame(dir)) << "marking twice is no error";
  EXPECT_EQ(boardFrameFile(a), dir / "frame");
  EXPECT_EQ(boardFrameFile(b), dir / "frame");
  EXPECT_TRUE(boardFrameFile(none).empty());
  std::string error;
  EXPECT_FALSE(markFrame(dir / "missing", &error));
  EXPECT_FALSE(error.empty());
}

// Two unrelated boards in one folder stay frames of their own and write nothing there; with
// --frame the folder becomes a frame, and each board says which frame and slot it takes.
TEST(BoardStart, OnlyAFolderMarkedAsAFramePairsItsBoards) {
  auto dir = testDir();
  {
    BoardProcess first(dir / "b1", false);
    BoardProcess second(dir / "b2", false);
    EXPECT_NE(first.Shell("frontPanelShow").find("ACTIVE"), std::string::npos);
    std::string shown = second.Shell("frontPanelShow");
    EXPECT_NE(shown.find("ACTIVE"), std::string::npos) << shown;
    EXPECT_FALSE(std::filesystem::exists(dir / "frame"));
  }
  // What a board says at start, from its console's copy.
  auto console = [&](const char* board) {
    std::ifstream in(dir / board / "board.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(console("b2").find("router frame"), std::string::npos) << console("b2");
  BoardProcess first(dir / "b1", false, {"--frame"});
  std::string shown = first.Shell("frontPanelShow");
  EXPECT_NE(console("b1").find("board: router frame " + dir.string() + ", slot 0 (master)"), std::string::npos)
      << console("b1");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / kFrameMark));
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(dir / "frame", 0) == FrameArbiter::kActive; }));
  BoardProcess second(dir / "b2", true);
  shown = second.Shell("frontPanelShow");
  EXPECT_NE(console("b2").find("board: router frame " + dir.string() + ", slot 1 (slave)"), std::string::npos)
      << console("b2");
  EXPECT_NE(shown.find("SLAVE, IDLE (partner active)"), std::string::npos) << shown;
}

TEST(BoardStart, StarvedWatchdogRestartsTheBoardProcess) {
  auto dir = testDir();
  BoardProcess board(dir / "b1", false, {}, false);
  // The refresher arms the watchdog with its own time-out when it starts; shorten it only after
  // that, or a slow start would put the refresher's longer time-out back.
  std::string shown;
  ASSERT_TRUE(waitFor([&] {
    shown = board.Shell("kx7000WatchDogRestart");  // -1 until the watchdog is armed
    return shown.find("value = 0 ") != std::string::npos;
  })) << shown;
  shown += board.Shell("kx7000WatchDogSet 5");  // 90 ms, shorter than the refresher's period
  shown += board.Shell("kx7000WatchDogEnable");
  shown += board.Shell("kx7000WatchDogRestart");
  board.CloseInput();  // nothing kicks the watchdog any more
  EXPECT_EQ(board.Wait(), rtos::kRebootExitCode) << shown;
}

TEST(BoardStart, VideoOptionChoosesTheStandard) {
  auto dir = testDir();
  BoardProcess board(dir / "b1", false, {"--video", "PAL"});
  std::string shown = board.Shell("syncShow");
  EXPECT_NE(shown.find("Sync standard: PAL (50 Hz Interlaced)"), std::string::npos) << shown;
}

TEST(BoardStart, ThirdBoardInAFullFrameRunsAlone) {
  auto dir = testDir();
  ASSERT_TRUE(markFrame(dir));
  BoardProcess first(dir / "b1", false);
  first.Shell("frontPanelShow");
  // The standby board waits only a while for its partner: start it once the first board
  // controls the frame, however slowly that one came up.
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(dir / "frame", 0) == FrameArbiter::kActive; }));
  BoardProcess second(dir / "b2", true);
  second.Shell("frontPanelShow");
  BoardProcess third(dir / "b3", false);
  std::string shown = third.Shell("frontPanelShow");
  EXPECT_NE(shown.find("ACTIVE"), std::string::npos) << shown;
  shown = second.Shell("frontPanelShow");
  EXPECT_NE(shown.find("SLAVE, IDLE (partner active)"), std::string::npos) << shown;
}

// The value a shell command answered ("value = N"), or -1.
long answered(const std::string& shown) {
  const auto at = shown.rfind("value = ");
  return at == std::string::npos ? -1 : std::stol(shown.substr(at + 8));
}

// A pair on virtual time in a marked folder: the active board "a" in slot 0, the standby "b"
// in slot 1, both on the frame's one clock. Returns the ticks from the active board's death
// to the standby's ACTIVE state, each tick moved by the standby's own tickAdvance.
int virtualFailover(const fs::path& dir, std::string* trace) {
  fs::create_directories(dir);
  EXPECT_TRUE(markFrame(dir));
  BoardProcess a(dir / "a", false, {"--virtual-time"});
  a.Shell("tickGet");
  EXPECT_TRUE(waitFor([&] { return FrameArbiter::Peek(dir / "frame", 0) == FrameArbiter::kActive; }));
  BoardProcess b(dir / "b", true, {"--virtual-time"});
  *trace += b.Shell("frontPanelShow");
  EXPECT_NE(trace->find("SLAVE, IDLE (partner active)"), std::string::npos) << *trace;
  // Either board's advance moves both.
  a.Shell("tickAdvance 100");
  EXPECT_EQ(answered(b.Shell("tickGet")), 100);
  b.Shell("tickAdvance 20");
  EXPECT_EQ(answered(a.Shell("tickGet")), 120);
  a.Kill();
  for (int k = 1; k <= 600; ++k) {
    b.Shell("tickAdvance 1");
    const std::string shown = b.Shell("frontPanelShow");
    if (shown.find("SLAVE, ACTIVE") != std::string::npos) {
      *trace += shown;
      return k;
    }
  }
  return -1;
}

// The failover of a pair on virtual time takes the same number of ticks in every run: the
// standby sees its partner's death at the first tick it would have waited for it.
TEST(BoardStart, PairOnVirtualTimeFailsOverAtTheSameTickEveryRun) {
  auto dir = testDir();
  std::string first, second;
  const int k = virtualFailover(dir / "run1", &first);
  ASSERT_GT(k, 0) << first;
  EXPECT_EQ(virtualFailover(dir / "run2", &second), k) << second;
}

// A hung active board on the frame's clock (its refresher, which kicks the watchdog, suspended)
// is given up within its watchdog's time-out: the refresher's 111 units of 18 ms, 120 ticks,
// after its last kick, itself at most a refresher period (12 ticks) before the hang. The
// watchdog resets the board, and the standby holds the frame a field or two later.
TEST(BoardStart, AHungActiveBoardOnVirtualTimeIsGivenUpWithinItsWatchdogTime) {
  const auto dir = testDir();
  ASSERT_TRUE(markFrame(dir));
  BoardProcess a(dir / "a", false, {"--virtual-time"});
  a.Shell("tickGet");
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(dir / "frame", 0) == FrameArbiter::kActive; }));
  BoardProcess b(dir / "b", true, {"--virtual-time"});
  std::string shown = b.Shell("frontPanelShow");
  ASSERT_NE(shown.find("SLAVE, IDLE (partner active)"), std::string::npos) << shown;
  a.Shell("tickAdvance 60");
  shown = a.Shell("kx7000Show");
  ASSERT_NE(shown.find("Watchdog timeout is 1.998 S"), std::string::npos) << shown;
  a.Shell("ts \"tRefresher\"");
  // The tick at which the frame no longer has the hung board active: its watchdog reset it.
  int ticks = -1;
  for (int k = 1; k <= 600 && ticks < 0; ++k) {
    b.Shell("tickAdvance 1");
    if (FrameArbiter::Peek(dir / "frame", 0) != FrameArbiter::kActive)
      ticks = k;
  }
  RecordProperty("ticksToGiveUp", ticks);
  EXPECT_GE(ticks, 120 - 12);
  EXPECT_LE(ticks, 120 + 1);
  EXPECT_EQ(a.Wait(), rtos::kRebootExitCode) << "the watchdog resets the hung board";
  // The standby then holds the frame (once the reset board has ended, at the tick it sees it).
  for (int k = 0; k < 600 && shown.find("SLAVE, ACTIVE") == std::string::npos; ++k) {
    b.Shell("tickAdvance 1");
    shown = b.Shell("frontPanelShow");
  }
  EXPECT_NE(shown.find("SLAVE, ACTIVE"), std::string::npos) << shown;
}

TEST(BoardStart, StandbyBoardOnVirtualTimeStarts) {
  auto dir = testDir();
  BoardProcess board(dir / "b1", true, {"--virtual-time"});
  std::string shown = board.Shell("frontPanelShow");
  EXPECT_NE(shown.find("Board    : SLAVE"), std::string::npos) << shown;
}

}  // namespace
}  // namespace bsp::test
