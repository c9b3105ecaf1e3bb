// A board under virtual time always ends: at the end of its input (with --exit-on-eof) once
// a shell command that waits for board time has had its time, and at SIGTERM with 143 in
// every state (starting, idle, inside a waiting command, inside a long tickAdvance, after a
// start that failed). The board itself bounds an orderly stop to under a second; the bound
// here only keeps a broken board from hanging the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RouterControl/core/testing/programRun.h"
#include "cli/testing/programRun.h"

namespace {

namespace fs = std::filesystem;

// Generous: on a heavily loaded machine a board on virtual time may move only a hundred ticks a
// second of wall time, and the 1200-tick advance must still end within it.
constexpr auto kBound = std::chrono::seconds(240);

class BoardStop : public ::testing::Test {
 protected:
  fs::path parent = fs::path(::testing::TempDir()) /
                    ("rc_boardstop_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path board = parent / "b1";
  void SetUp() override {
    fs::remove_all(parent);
    auto [out, code] = rc::test::RunCommand(std::string(SOURCE_ROOT) + "/scripts/two-router-board " +
                                            board.string() + " " BUILD_ROOT " 2>&1");
    ASSERT_EQ(code, 0) << out;
  }
  void TearDown() override { fs::remove_all(parent); }

  std::unique_ptr<test::Program> Start(bool exitOnEof) {
    std::vector<std::string> argv = {ROUTERCONTROL_BINARY, "--board", board.string(), "--virtual-time"};
    if (exitOnEof) argv.push_back("--exit-on-eof");
    return std::make_unique<test::Program>(argv);
  }
};

// The shell's commands that wait for board time: each ends on its own under virtual time,
// so the end of input that follows ends the board; and SIGTERM while it waits ends it too.
struct Waiting {
  const char* before;  // what the command needs done first
  const char* command;
  const char* answer;  // what the command prints once it has waited
};
const Waiting kWaiting[] = {
    {"", "cellTake 3,1", "value = "},                          // up to 600 ticks for the take's status
    {"tickAdvance 300\n", "msgTest 42,0", "value = 42"},        // the booted serial card's answer
    {"", "stopBoard", "RouterControlSystem stopped"},          // the application's rendezvous
    {"", "tickAdvance 1200", "value = 1200"},
};

TEST_F(BoardStop, AWaitingCommandHasItsTimeAndTheEndOfInputEndsTheBoard) {
  for (const Waiting& row : kWaiting) {
    SCOPED_TRACE(row.command);
    auto board = Start(true);
    board->Write(std::string("tickGet\n") + row.before + row.command + "\n");
    board->CloseInput();
    EXPECT_EQ(board->WaitExit(kBound), 0) << board->out() << board->err();
    EXPECT_NE((board->out() + board->err()).find(row.answer), std::string::npos) << board->out() << board->err();
  }
}

TEST_F(BoardStop, SigtermEndsTheBoardWith143InEveryState) {
  struct State {
    std::string name;
    std::string input;  // written once the board answered its first line
  };
  std::vector<State> states = {{"idle", ""}, {"long tickAdvance", "tickAdvance 100000000\n"}};
  for (const Waiting& row : kWaiting) {
    states.push_back({row.command, std::string(row.before) + row.command + "\n"});
  }
  for (const State& state : states) {
    SCOPED_TRACE(state.name);
    auto board = Start(false);
    board->Write("tickGet\n");
    ASSERT_TRUE(board->ReadUntil("value = ", kBound)) << board->out() << board->err();
    board->Write(state.input);
    ::kill(board->pid(), SIGTERM);
    EXPECT_EQ(board->WaitExit(kBound), 143) << board->out() << board->err();
  }
}

// The two boards of a frame on one virtual clock: SIGTERM ends the standby while the active
// board's long advance moves both, and the active board, alone on the frame's clock now,
// moves on and ends at SIGTERM too.
TEST_F(BoardStop, SigtermEndsEitherBoardOfAPairOnOneClock) {
  const fs::path second = parent / "b2";
  auto [out, code] =
      rc::test::RunCommand(std::string(SOURCE_ROOT) + "/scripts/router-frame " + parent.string() + " && " +
                           SOURCE_ROOT + "/scripts/two-router-board " + second.string() + " " BUILD_ROOT " 2>&1");
  ASSERT_EQ(code, 0) << out;
  auto active = Start(false);
  active->Write("tickGet\n");
  ASSERT_TRUE(active->ReadUntil("value = ", kBound)) << active->out() << active->err();
  test::Program standby({ROUTERCONTROL_BINARY, "--board", second.string(), "--virtual-time", "--standby"});
  standby.Write("tickGet\n");
  ASSERT_TRUE(standby.ReadUntil("value = ", kBound)) << standby.out() << standby.err();
  active->Write("tickAdvance 100000000\n");
  ASSERT_TRUE(active->ReadUntil("tickAdvance: ", kBound)) << "the advance shows its progress";
  ::kill(standby.pid(), SIGTERM);
  EXPECT_EQ(standby.WaitExit(kBound), 143) << standby.out() << standby.err();
  ASSERT_TRUE(active->ReadUntil("tickAdvance: ", kBound)) << "the active board moves on alone";
  ::kill(active->pid(), SIGTERM);
  EXPECT_EQ(active->WaitExit(kBound), 143) << active->out() << active->err();
}

// Starting: the signal comes before the board has answered anything. After a failed start:
// the status folder cannot be made, the application never engages.
TEST_F(BoardStop, SigtermEndsAStartingBoardAndOneWhoseStartFailed) {
  {
    auto board = Start(false);
    ::kill(board->pid(), SIGTERM);
    EXPECT_EQ(board->WaitExit(kBound), 143) << board->out() << board->err();
  }
  fs::remove_all(board / "ata1");
  fs::create_directories(board / "ata1");
  std::ofstream(board / "ata1" / "status") << "not a folder";
  auto failed = Start(false);
  failed->Write("tickGet\n");
  ASSERT_TRUE(failed->ReadUntil("value = ", kBound)) << failed->out() << failed->err();
  ::kill(failed->pid(), SIGTERM);
  EXPECT_EQ(failed->WaitExit(kBound), 143) << failed->out() << failed->err();
}

}  // namespace
