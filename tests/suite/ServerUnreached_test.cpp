// An installation whose control-center server starts but cannot make its network socket (its
// Multicast Interface is no address of this machine): every client program, the command-line
// tools as the window programs, names that cause and the installation's setting as the fix, in
// the same words; the socket error log is the installation's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/testing/programRun.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

class ServerUnreached : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(true);
    if (IsSkipped())
      return;
    platform::registry::SettingsStore store;
    store.setNumber(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network",
                    "Multicast Interface", 0xC0000201);  // 192.0.2.1
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  void TearDown() override {
    ::unsetenv("QT_QPA_PLATFORM");
    SuiteFixture::TearDown();
  }
};

TEST_F(ServerUnreached, EveryClientNamesTheSocketItsServerCouldNotMakeAndTheSetting) {
  struct Client {
    std::string path, name;
    int code;
    std::string own;                       // the program's own text
    std::vector<std::string> args = {};    // none: a window program, started for a screenshot
  };
  const Client clients[] = {
      {"suite/tools/suitectl/suitectl", "suitectl", 1, "0x80004005 Error creating a CommandDeckServer component",
       {"call", "CommandDeckCtl", "SelectSet", "STUDIO", "--events", "1"}},
      {"suite/programs/JournalViewer/JournalViewer", "JournalViewer", 0,
       "Unable to load the CommandDeckCtl ActiveX Control"},
      {"suite/programs/CommandDeck/CommandDeck", "CommandDeck", 0,
       "Error -2147467259:Error creating a CommandDeckServer component. Resume?"},
      {"suite/programs/RouterTool/RouterTool", "RouterTool", 1,
       "Can't get information about the active set.  Aborting..."},
      {"suite/programs/panels/KeyPanel/KeyPanel", "KeyPanel", 1, "Error creating a CommandDeckServer component"},
  };
  const std::string cause =
      "The CommandDeck server (commanddeckserver) could not be reached (Socket creation failed: Error selecting a "
      "multicast interface (192.0.2.1, the installation's Multicast Interface setting, for the socket of UDP port "
      "7680: ";
  const std::string fix = "Give the installation " + root_.string() +
                          " a Multicast Interface that is an address of this machine (scripts/suite-install "
                          "--multicast-interface ADDRESS), or free the port named, then start ";
  for (const Client& c : clients) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {binary(c.path).string()};
    if (c.args.empty())
      argv.insert(argv.end(), {"--screenshot", (root_ / "shot.png").string()});
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto run = ::test::Run(argv, {}, root_);
    const std::string err = "\n" + run.err;
    const std::string lead = "\n" + c.name + ": ";
    EXPECT_EQ(run.code, c.code) << run.err;
    const auto own = err.find(lead + c.own);
    const auto why = err.find(lead + cause);
    const auto remedy = err.find(lead + fix + c.name + " again.\n");
    ASSERT_NE(own, std::string::npos) << run.err;
    ASSERT_NE(why, std::string::npos) << run.err;
    ASSERT_NE(remedy, std::string::npos) << run.err;
    EXPECT_LT(own, why) << run.err;
    EXPECT_LT(why, remedy) << run.err;
    std::filesystem::remove(root_ / "shot.png");
  }
  // The server wrote why in the installation's socket error log, beside its event logs.
  EXPECT_NE(readFile(root_ / "BIN" / "logdata" / "socketerrors.log").find("Socket creation failed"), std::string::npos);
}

// The socket error log is the installation's (BIN/logdata/, whose BIN/ holds links into the
// build), and a message that sends the reader to it names its path.
class SocketErrorLog : public SuiteFixture {
 protected:
  void SetUp() override { prepare(false); }
};

TEST_F(SocketErrorLog, IsTheInstallationsAndTheMessageThatSendsThereNamesIt) {
  // netprobe alone in a network of its own without an interface up: the datagram cannot leave.
  const auto run = ::test::Run(
      {"/usr/bin/unshare", "--net", binary("suite/tools/netprobe/netprobe").string(), "send", "192.0.2.1", "00"}, {},
      root_);
  if (run.err.find("unshare failed") != std::string::npos)
    GTEST_SKIP() << "no network namespace here: " << run.err;
  EXPECT_EQ(run.code, 1) << run.err;
  const auto log = root_ / "BIN" / "logdata" / "socketerrors.log";
  EXPECT_NE(run.err.find("netprobe: the datagram could not be sent (see the socket error log " + log.string() + ")\n"),
            std::string::npos)
      << run.err;
  const std::string written = readFile(log);
  EXPECT_NE(written.find("Network is unreachable"), std::string::npos) << written;
  EXPECT_NE(written.find("(Error sending a packet)\r\n"), std::string::npos) << written;
}

}  // namespace
}  // namespace suite::testing
