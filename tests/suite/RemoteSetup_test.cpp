// The remote-configuration control over real servers: the configuration server started by
// the component layer for the configuration test, the running servers told by their
// instance locks, and a row made remote reaching a second installation's activator over
// TLS on the loopback.
#include <gtest/gtest.h>

#include "Orin/crvtabs32/test/TableSet.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/activation/Presence.h"
#include "platform/sys/LockFile.h"
#include "suite/clients/RemoteSetupCtl/CRemoteSetupCtlCtrl.h"
#include "suite/clients/RemoteSetupCtl/test/SetupFixture.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/tables.capnp.h"
#include "tests/com/Child.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

namespace fixture = suite::crvtabs::test;
using platform::com::ProgramWindows;
using platform::com::RunningProgram;
using platform::registry::Hive;

std::filesystem::path tlsFile(const char* name) {
  return sourceFile("platform/com/test/tls") / name;
}

using remotesetup::testing::raised;

class RemoteSetup : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(false);
    if (HasFatalFailure())
      return;
    activeSet(root_, fixture::tableSet());
  }
  void TearDown() override {
    activator_.reset();
    if (!pc2_.empty()) {
      killServers(pc2_);
      std::filesystem::remove_all(pc2_, ec_);
    }
    SuiteFixture::TearDown();
  }
  // Ends this PC's servers and waits until each has let go of its instance lock.
  void stopServers() {
    killServers(root_);
    for (auto& e : std::filesystem::directory_iterator(root_ / "run", ec_))
      if (e.path().extension() == ".lock")
        platform::sys::LockFile::acquire(e.path());
  }
  static void activeSet(const std::filesystem::path& root, const fixture::Bytes& set) {
    const std::string info = fixture::kTableSetCpInfo;
    fixture::writeFile(root / "Config" / "common" / "cp_info", fixture::Bytes(info.begin(), info.end()));
    fixture::writeFile(root / "active" / "COMPLETE.CFG", set);
  }
  // Remote components on and the test certificates, on the PC of that root.
  void allowRemote(const std::filesystem::path& pcRoot) {
    platform::registry::SettingsStore store(pcRoot);
    const char* key = ComSettings::kKey;
    store.setNumber(Hive::LocalMachine, key, "Remote Access", 1);
    store.setNumber(Hive::LocalMachine, key, "Port", port_);
    store.setText(Hive::LocalMachine, key, "CA File", tlsFile("ca.pem").string());
    const auto keyFile = pcRoot / "pc.key";
    std::filesystem::copy_file(tlsFile("pc.key"), keyFile, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    store.setText(Hive::LocalMachine, key, "Key File", keyFile.string());
    store.setText(Hive::LocalMachine, key, "Certificate File", tlsFile("pc.pem").string());
  }

  std::filesystem::path pc2_;
  std::uint16_t port_ = 0;
  std::unique_ptr<Child> activator_;
};

TEST_F(RemoteSetup, TheConfigurationTestReadsTheBoardsOfTheActiveSet) {
  remotesetup::CRemoteSetupCtlCtrl ctl;
  EXPECT_TRUE(ctl.IsConfigLocal());
  EXPECT_TRUE(ctl.TestConfig());
  // A set without boards: the count alone.
  stopServers();
  activeSet(root_, fixture::container({{"networkd", {}}}));
  EXPECT_TRUE(ctl.TestConfig());
  // A start command that starts nothing: the server is not reached.
  stopServers();
  platform::registry::SettingsStore store;
  store.setText(Hive::ClassesRoot, std::string("CLSID\\") + ids::kNetworkDescriptionTable.text() + "\\LocalServer32",
                "", (root_ / "none").string());
  EXPECT_EQ(raised([&] { ctl.TestConfig(); }), "0x800A017C Could not create a Network Description Table.");
}

TEST_F(RemoteSetup, RunningServersAreThoseHoldingTheirInstanceLocks) {
  remotesetup::CRemoteSetupCtlCtrl ctl;
  EXPECT_EQ(ctl.GetRunningServers(), 0);
  auto table = CreateInstance<suite::schema::INetDescTable>("Corvane.Network.Description.Table");
  auto log = CreateInstance<platform::com::schema::Unknown>(remotesetup::ServerTable()[7].appId());
  EXPECT_EQ(ctl.GetRunningServers(), 2 + 16);
}

TEST_F(RemoteSetup, ARowMadeRemoteIsCreatedOnTheNamedPc) {
  port_ = freeLoopbackPort();
  pc2_ = root_.string() + "-pc2";
  auto install = platform::sys::Process::start(
      "/bin/bash", {sourceFile("scripts/suite-install").string(), "--build", binary("").string(), pc2_.string()},
      {.outputFile = root_ / "install2.log"});
  ASSERT_EQ(install.wait().code, 0) << readFile(root_ / "install2.log");
  activeSet(pc2_, fixture::container({{"networkd", {}}}));
  allowRemote(pc2_);
  ::setenv("CORVANE_ROOT", pc2_.c_str(), 1);
  setting("Idle Delay", 5000);
  activator_ = std::make_unique<Child>(binary("platform/com/activator/corvane-activator"),
                                       std::vector<std::string>{"--listen", "127.0.0.1"});
  ::setenv("CORVANE_ROOT", root_.c_str(), 1);
  ASSERT_TRUE(activator_->readLine().has_value());
  allowRemote(root_);

  platform::registry::SettingsStore store;
  store.setText(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane Network Suite\\1.00.000", "TKSPATH",
                (root_ / "BIN").string());
  remotesetup::CRemoteSetupCtlCtrl ctl;
  ctl.MakeServerRemote(0, "localhost");
  EXPECT_EQ(ctl.GetRemoteIP(), "localhost");
  // The file server's set has no boards, this PC's has two: the remote one answers.
  auto table = CreateInstance<suite::schema::INetDescTable>("Corvane.Network.Description.Table");
  int boards = -1;
  ASSERT_EQ(
      table.call([](auto& c) { return c.getNumBoardsRequest(); }, [&](auto& r) { boards = r.getNumBoards(); }),
      S_OK);
  EXPECT_EQ(boards, 0);
  EXPECT_TRUE(ctl.TestConfig());
  EXPECT_EQ(ctl.GetRunningServers() & 2, 0) << "no configuration server runs on this PC";
  // Back on this PC: its own set.
  ctl.MakeServerLocal(0);
  table = CreateInstance<suite::schema::INetDescTable>("Corvane.Network.Description.Table");
  ASSERT_EQ(
      table.call([](auto& c) { return c.getNumBoardsRequest(); }, [&](auto& r) { boards = r.getNumBoards(); }),
      S_OK);
  EXPECT_EQ(boards, 2);
}

// Every row names the main class its server registers: the installation's own servers are
// found on this PC, and a row made remote moves that class, which the component layer then
// reads as remote.
TEST_F(RemoteSetup, EveryRowFindsItsServersMainClassAndMovesIt) {
  remotesetup::CRemoteSetupCtlCtrl ctl;
  for (std::int16_t row = 0; row < ctl.NumServers(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(raised([&] { EXPECT_TRUE(ctl.IsServerLocal(row)); }), "");
  }
  platform::registry::SettingsStore store;
  store.setText(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane Network Suite\\1.00.000", "TKSPATH",
                (root_ / "BIN").string());
  for (std::int16_t row : {10, 13, 14}) {
    SCOPED_TRACE(row);
    const auto& id = remotesetup::ServerTable()[static_cast<std::size_t>(row)].appId();
    ctl.MakeServerRemote(row, "10.0.0.2");
    EXPECT_FALSE(ctl.IsServerLocal(row));
    EXPECT_EQ(ctl.ServerRemoteIP(row), "10.0.0.2");
    platform::com::ClassTable classes(store);
    auto found = classes.find(id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->remoteServerName, "10.0.0.2");
    ctl.MakeServerLocal(row);
    EXPECT_TRUE(ctl.IsServerLocal(row));
  }
}

// TKS Setup runs once: a second start raises the first's window and ends.
TEST_F(RemoteSetup, ASecondTksSetupEndsAndTheFirstRunsOn) {
  platform::registry::SettingsStore store;
  store.setText(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Ole", "EnableDCOM", "Y");
  store.setText(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane Network Suite\\1.00.000", "TKSPATH",
                (root_ / "BIN").string());
  std::filesystem::create_directories(root_ / "xdg" / "autostart");
  ::setenv("XDG_CONFIG_DIRS", (root_ / "xdg").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto program = binary("suite/programs/RemoteConfig/RemoteConfig");
  auto first = platform::sys::Process::start(program, {}, {.outputFile = root_ / "first.log"});
  ASSERT_TRUE(eventually([] { return ProgramWindows::FindByTitle("TKS Configuration").has_value(); }))
      << readFile(root_ / "first.log");
  auto second = platform::sys::Process::start(program, {}, {.outputFile = root_ / "second.log"});
  EXPECT_EQ(second.wait().code, 0) << readFile(root_ / "second.log");
  EXPECT_FALSE(first.wait(std::chrono::milliseconds(0)).has_value()) << "the first runs on";
  const auto running = ProgramWindows::Running();
  EXPECT_EQ(std::count_if(running.begin(), running.end(),
                          [](const RunningProgram& p) { return p.programName == "RemoteConfig"; }),
            1);
  // The start-up entries of the file server it found itself to be.
  EXPECT_TRUE(std::filesystem::exists(root_ / "xdg" / "autostart" / "TKS Configuration Server.desktop"));
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait().code, 0) << readFile(root_ / "first.log");
  ::unsetenv("XDG_CONFIG_DIRS");
}

}  // namespace
}  // namespace suite::testing
