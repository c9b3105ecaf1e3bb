// Virtual time replays: the same input to takeprobe on a board made the same way gives the
// same output on every run, byte for byte, whatever the machine's load. Each run starts from
// a fresh copy of one made board, in a network namespace of its own where the machine lets the
// test make one: other boards on this machine (other tests' boards of the same set) would
// otherwise answer its control network. Only what cannot repeat is masked: the time of day
// the clock starts from and the addresses of the process. The boards run PAL: a deferred take
// (the tie line's) is timed by the time code, and NTSC's drop-frame code skips two frame numbers
// at most minutes' start, so on NTSC a board started in the first second of a minute would
// switch it earlier than one started at any other second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "RouterControl/core/testing/programRun.h"

namespace {

namespace fs = std::filesystem;
using rc::test::RunCommand;

constexpr int kRuns = 20;

// The time of day, memory addresses and the ports the host hands out are the host's, not
// the board's: they are masked.
std::string HostValuesMasked(const std::string& text) {
  static const std::regex clock(R"((time = |[0-9]{8}\.)[0-9:.]+)");
  static const std::regex address(R"(0x7[0-9a-f]{11})");
  static const std::regex port(R"(UDP port 0x[0-9a-f]+)");
  return std::regex_replace(
      std::regex_replace(std::regex_replace(text, clock, "$1*"), address, "0x*"), port, "UDP port 0x*");
}

class Replay : public ::testing::TestWithParam<const char*> {
 protected:
  // One folder of its own: a parameterised test's name holds a slash, which would make the
  // folder removed at the end a child of one left behind.
  static std::string FolderName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return "rc_replay_" + std::to_string(::getpid()) + "_" + name;
  }
  fs::path parent = fs::path(::testing::TempDir()) / FolderName();
  fs::path made = parent / "made";
  void SetUp() override {
    fs::remove_all(parent);
    fs::create_directories(parent);
    auto [out, code] =
        RunCommand(std::string(SOURCE_ROOT) + "/scripts/two-router-board " + made.string() + " " BUILD_ROOT " 2>&1");
    ASSERT_EQ(code, 0) << out;
  }
  void TearDown() override { fs::remove_all(parent); }

  std::string Run(int n) {
    const fs::path run = parent / ("run" + std::to_string(n));
    fs::remove_all(run);
    fs::create_directories(run);
    const fs::path board = run / "b1";
    fs::copy(made, board, fs::copy_options::recursive);
    const fs::path in = run / "in";
    std::ofstream(in) << GetParam();
    const std::string probe =
        std::string(TAKEPROBE_BINARY) + " --board " + board.string() + " --video PAL < " + in.string() + " 2>&1";
    static const bool isolated = RunCommand("unshare -n true 2>/dev/null").second == 0;
    auto [out, code] = RunCommand(isolated ? "unshare -n sh -c 'ip link set lo up && exec " + probe + "'" : probe);
    EXPECT_EQ(code, 0) << out;
    fs::remove_all(run);
    return HostValuesMasked(out);
  }
};

TEST_P(Replay, EveryRunPrintsTheSame) {
  const std::string first = Run(0);
  ASSERT_NE(first.find("frame"), std::string::npos) << first;
  for (int n = 1; n < kRuns; ++n) {
    const std::string again = Run(n);
    ASSERT_EQ(again, first) << "run " << n << " differs from the first";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Replay,
    ::testing::Values(
        // A take over a tie line, switched five frames later.
        "take 0 9 3\nend\nframes 9\nresolverShow\n",
        // Takes, a protect, a lock and a salvo of three takes in one message, then the tables.
        "take 0 5 2\nend\nframes 3\nprotect 0 2\nend\nframes 2\ntake 0 6 2\nend\nframes 2\nlock 1 4\nend\n"
        "frames 2\ntake 0 1 1\ntake 0 2 4\ntake 3 5 2\nend\nframes 20\nlogicalStatusShow 0,0,8,0\n"
        "logicalStatusShow 3,0,8,0\nswitchListStoreShow 0\nmatrixShow\n"),
    [](const ::testing::TestParamInfo<const char*>& info) {
      return info.index == 0 ? std::string("TieLineTake") : std::string("TakesProtectLockAndSalvo");
    });

}  // namespace
