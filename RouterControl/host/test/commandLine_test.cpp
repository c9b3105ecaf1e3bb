#include "RouterControl/host/commandLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "RouterControl/host/rebootLib.h"

namespace rtos {
namespace {

namespace fs = std::filesystem;

class CommandLineTest : public ::testing::Test {
 protected:
  fs::path dir = fs::path(::testing::TempDir()) /
                 (std::string("cmdline_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                  std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(CommandLineTest, SettingsFileThenCommandLine) {
  std::ofstream(dir / "settings") << "# board 7\nmac = 02:00:00:00:00:07\nvideo = PAL\nram = 128\nno-aux-disk = yes\n";
  std::string error;
  auto line = CommandLine::parse({"--board", dir.string(), "--video", "720p60", "--virtual-time", "--standby",
                                  "--assert", "abort", "--shell-socket", "/tmp/s", "--exit-on-eof"},
                                 &error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(formatMac(line->host.identity.mac), "02:00:00:00:00:07");
  EXPECT_EQ(line->host.board.video, "720p60");
  EXPECT_EQ(line->host.identity.ramBytes, 128ull << 20);
  EXPECT_TRUE(line->host.board.noAuxDisk);
  EXPECT_TRUE(line->host.virtualTime);
  EXPECT_TRUE(line->host.board.standby);
  EXPECT_EQ(line->host.assertMode, AssertMode::Abort);
  EXPECT_EQ(line->shellSocket, "/tmp/s");
  EXPECT_TRUE(line->exitOnEof);
}

// The ports and the legacy link's place: left out, none is given.
TEST_F(CommandLineTest, PortsAndTheLegacyLinkFromTheSettings) {
  auto plain = CommandLine::parse({"--board", dir.string()}, nullptr);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->host.board.esLanPort);
  EXPECT_FALSE(plain->host.board.tnpPort);
  EXPECT_FALSE(plain->host.board.esClientPort);
  EXPECT_FALSE(plain->host.board.legacyPort);
  EXPECT_TRUE(plain->host.board.legacyInterface.empty());
  EXPECT_TRUE(plain->host.board.legacyAddress.empty());
  std::ofstream(dir / "settings") << "es-lan-port = 4200\ntnp-port = 0\nes-client-port = 0\nlegacy-interface = lo\n"
                                     "legacy-address = 127.0.0.2\nlegacy-port = 7936\n";
  std::string error;
  auto line = CommandLine::parse({"--board", dir.string(), "--tnp-port", "12346"}, &error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->host.board.esLanPort, 4200);
  EXPECT_EQ(line->host.board.tnpPort, 12346) << "the command line over the settings";
  EXPECT_EQ(line->host.board.esClientPort, 0);
  EXPECT_EQ(line->host.board.legacyInterface, "lo");
  EXPECT_EQ(line->host.board.legacyAddress, "127.0.0.2");
  EXPECT_EQ(line->host.board.legacyPort, 7936);
}

TEST_F(CommandLineTest, RunningBoardSuspendsOnAssertion) {
  auto line = CommandLine::parse({"--board", dir.string()}, nullptr);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->host.assertMode, AssertMode::Suspend);
  EXPECT_FALSE(line->host.virtualTime);
}

TEST_F(CommandLineTest, RefusesBadOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{}, "--board DIR is required"},
      {{"--board"}, "--board needs a value"},
      {{"--board", "x", "--mac", "02:00:00:00:00"}, "bad Ethernet address \"02:00:00:00:00\""},
      {{"--board", "x", "--video", "SECAM"}, "video standard must be NTSC, PAL or 720p60, not \"SECAM\""},
      {{"--board", "x", "--assert", "maybe"}, "--assert takes abort or suspend, not \"maybe\""},
      {{"--board", "x", "--port", "23"}, "unknown option \"--port\""},
      {{"--board", "x", "--es-lan-port", "65536"}, "a port is a number from 0 to 65535, not \"65536\""},
      {{"--board", "x", "--tnp-port", "-1"}, "a port is a number from 0 to 65535, not \"-1\""},
      {{"--board", "x", "--legacy-port", "12ab"},
       "legacy-port is the legacy link's UDP port, a number from 1 to 65535, not \"12ab\""},
      {{"--board", "x", "--legacy-port", "0"},
       "legacy-port is the legacy link's UDP port, a number from 1 to 65535, not \"0\""},
      {{"--board", "x", "--legacy-interface", "nosuch9"}, "no network interface named \"nosuch9\""},
      {{"--board", "x", "--legacy-address", "225.0.0.32"},
       "the legacy link address is a dotted IPv4 address of this machine, not \"225.0.0.32\""},
      {{"--board", "x", "--legacy-address", "board1"},
       "the legacy link address is a dotted IPv4 address of this machine, not \"board1\""},
  };
  for (const Case& c : cases) {
    std::string error;
    bool usage = false;
    EXPECT_FALSE(CommandLine::parse(c.args, &error, &usage));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(usage) << c.error;
  }
  // A board folder that is a file, or lies below one, is refused.
  std::ofstream(dir / "file") << "x";
  const std::pair<fs::path, std::string> folders[] = {
      {dir / "file", "--board " + (dir / "file").string() + ": not a folder"},
      {dir / "file" / "b", "--board " + (dir / "file" / "b").string() + ": cannot make the folder: Not a directory"},
  };
  // Neither these nor a bad settings file are faults of the command: the board cannot start.
  for (const auto& [folder, message] : folders) {
    std::string error;
    bool usage = true;
    EXPECT_FALSE(CommandLine::parse({"--board", folder.string()}, &error, &usage));
    EXPECT_EQ(error, message);
    EXPECT_FALSE(usage) << message;
  }
  std::ofstream(dir / "settings") << "colour = blue\n";
  std::string error;
  bool usage = true;
  EXPECT_FALSE(CommandLine::parse({"--board", dir.string()}, &error, &usage));
  EXPECT_EQ(error, (dir / "settings").string() + ":1: unknown setting \"colour\"");
  EXPECT_FALSE(usage);
  // Port 0 would leave the link on a port no other board sends to: the setting is refused.
  std::ofstream(dir / "settings") << "legacy-address = 127.0.0.2\nlegacy-port = 0\n";
  EXPECT_FALSE(CommandLine::parse({"--board", dir.string()}, &error, &usage));
  EXPECT_EQ(error, (dir / "settings").string() +
                       ":2: legacy-port is the legacy link's UDP port, a number from 1 to 65535, not \"0\"");
}

// The usage gives every exit code a script may meet by its number, the reboot's among them.
TEST(CommandLineUsage, GivesTheExitCodesByNumber) {
  const std::string usage = CommandLine::usage();
  for (const std::string& code : std::vector<std::string>{"0 stopped by the shell (stopBoard) or, with --exit-on-eof, the end of input",
                                 "1 the\nboard could not start", "2 usage",
                                 std::to_string(kRebootExitCode) + " a reboot (scripts/board-supervisor starts",
                                 "SIGTERM 143"})
    EXPECT_NE(usage.find(code), std::string::npos) << code << "\n" << usage;
}

}  // namespace
}  // namespace rtos
