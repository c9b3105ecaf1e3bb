#include "suite/clients/RemoteSetupCtl/CRemoteSetupCtlCtrl.h"

#include <gtest/gtest.h>

#include "platform/com/common/ClassTable.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/registry/IniFile.h"
#include "platform/sys/LockFile.h"
#include "platform/sys/NameLookup.h"
#include "suite/clients/RemoteSetupCtl/test/SetupFixture.h"
#include "suite/lib/ids/IdTable.h"

namespace suite::remotesetup {
namespace {

using platform::registry::Hive;
using platform::registry::SettingsStore;
using testing::raised;
using testing::readText;

constexpr const char* kConfigApp = ids::kConfigurationServer.text();
constexpr const char* kEntry14 = ids::kSetConfigNotifyComponent.text();

using RemoteSetupCtlTest = testing::SetupFixture;

TEST_F(RemoteSetupCtlTest, TheServerTableAndItsIndexCheck) {
  CRemoteSetupCtlCtrl ctl;
  EXPECT_EQ(ctl.NumServers(), 15);
  EXPECT_EQ(ctl.ServerName(0), "Corvane Configuration Server");
  EXPECT_EQ(ctl.ServerName(14), "Corvane ClockSyncServer");
  const std::string outOfRange = "0x800A017C Server index was out of range";
  for (std::int16_t index : {15, -1}) {
    EXPECT_EQ(raised([&] { ctl.ServerName(index); }), outOfRange);
    EXPECT_EQ(raised([&] { ctl.IsServerLocal(index); }), outOfRange);
    EXPECT_EQ(raised([&] { ctl.ServerRemoteIP(index); }), outOfRange);
    EXPECT_EQ(raised([&] { ctl.MakeServerRemote(index, "10.0.0.2"); }), outOfRange);
    EXPECT_EQ(raised([&] { ctl.MakeServerLocal(index); }), outOfRange);
  }
  // A row whose main class is not registered cannot tell where it runs.
  EXPECT_EQ(raised([&] { ctl.IsServerLocal(3); }),
            "0x800A0005 Could not access TKS information.  Make sure TKS is installed.");
  // Through late binding, by DISPID; a read-only property refuses a put.
  auto table = ctl.dispatch();
  const clientkit::Variant zero[] = {clientkit::Variant::integer(0)};
  EXPECT_EQ(table.invoke("20", clientkit::MemberKind::Get, zero).toText(), "Corvane Configuration Server");
  EXPECT_EQ(raised([&] { table.invoke("NumServers", clientkit::MemberKind::Put, zero); }).substr(0, 10), "0x800A017F");
}

TEST_F(RemoteSetupCtlTest, ARowMadeRemoteNamesThePcOnceAndEveryRegisteredClassNamesItsApplication) {
  for (bool withEntry14 : {false, true}) {
    SCOPED_TRACE(withEntry14 ? "entry 14 registered" : "entry 14 not registered");
    store_.deleteTree(Hive::ClassesRoot, "CLSID");
    store_.deleteTree(Hive::ClassesRoot, "AppID");
    registerRow(0, withEntry14);
    // A remote name of an earlier placement goes.
    store_.setText(Hive::ClassesRoot, std::string("AppID\\") + kConfigApp, "Stale", "x");
    CRemoteSetupCtlCtrl ctl;
    ASSERT_TRUE(ctl.IsConfigLocal());
    ctl.MakeServerRemote(0, "10.0.0.2");
    EXPECT_FALSE(ctl.IsConfigLocal());
    EXPECT_EQ(ctl.GetRemoteIP(), "10.0.0.2");
    EXPECT_EQ(ctl.ServerRemoteIP(0), "10.0.0.2");
    auto app = store_.open(Hive::ClassesRoot, std::string("AppID\\") + kConfigApp);
    EXPECT_EQ(app.valueNames(), (std::vector<std::string>{"", "RemoteServerName"}));
    EXPECT_EQ(app.text(""), "Corvane Configuration Server");
    EXPECT_EQ(value("AppID\\SetupServer.exe", "AppID"), kConfigApp);
    // RemoteServerName is written once, under the main class's application only.
    EXPECT_EQ(store_.open(Hive::ClassesRoot, "AppID").subkeys().size(), 2u);
    for (const auto& id : ServerTable()[0].classIds) {
      SCOPED_TRACE(id);
      if (id == kEntry14 && !withEntry14) {
        EXPECT_FALSE(store_.exists(Hive::ClassesRoot, "CLSID\\" + id));
        continue;
      }
      EXPECT_EQ(value("CLSID\\" + id, "AppID"), kConfigApp);
      EXPECT_FALSE(store_.exists(Hive::ClassesRoot, "CLSID\\" + id + "\\LocalServer32"));
    }
    // The component layer reads the placement the same way.
    platform::com::ClassTable classes(store_);
    EXPECT_EQ(classes.find(ids::kNetworkDescriptionTable.capitals())->remoteServerName, "10.0.0.2");
  }
}

TEST_F(RemoteSetupCtlTest, TheGroupMovesTogetherAndOneRowComesBackAlone) {
  for (int row = 0; row < 4; ++row) registerRow(row);
  const auto folder = root_.path() / "BIN";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "commanddeckserver").put('\n');  // found ignoring case
  setSuiteFolder(folder.string());
  CRemoteSetupCtlCtrl ctl;
  ctl.RemoteSetupServer("fileserver");
  for (std::int16_t row : {0, 1, 2}) {
    EXPECT_FALSE(ctl.IsServerLocal(row)) << row;
    EXPECT_EQ(ctl.ServerRemoteIP(row), "fileserver") << row;
  }
  EXPECT_TRUE(ctl.IsServerLocal(3));
  EXPECT_EQ(ctl.ServerRemoteIP(3), "");
  EXPECT_FALSE(store_.exists(Hive::ClassesRoot, "AppID\\CardWatchServer.exe"));

  ctl.MakeServerLocal(1);
  EXPECT_TRUE(ctl.IsServerLocal(1));
  EXPECT_FALSE(ctl.IsServerLocal(0));
  EXPECT_FALSE(ctl.IsServerLocal(2));
  const std::string deck = ServerTable()[1].appId();
  EXPECT_EQ(value("CLSID\\" + deck + "\\LocalServer32", ""), (folder / "commanddeckserver").string());
  EXPECT_FALSE(store_.exists(Hive::ClassesRoot, "AppID\\" + deck));
  EXPECT_FALSE(store_.exists(Hive::ClassesRoot, "AppID\\CommandDeckServer.exe"));
  EXPECT_EQ(ctl.ServerRemoteIP(1), "");

  // The whole group back: a program not in the suite folder is named there as the table has it.
  ctl.LocalSetupServer();
  EXPECT_TRUE(ctl.IsConfigLocal());
  EXPECT_EQ(value("CLSID\\" + ServerTable()[2].appId() + "\\LocalServer32", ""), (folder / "FileXferServer").string());
  platform::com::ClassTable classes(store_);
  auto entry = classes.find(ids::kOutputSet.capitals());
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->remoteServerName, "");
  EXPECT_EQ(entry->localServer, (folder / "SetupServer").string());
}

TEST_F(RemoteSetupCtlTest, BackOnThisPcTheClassesNameTheServersOwnApplicationAgain) {
  // The server's AppID is its console component's id, which stays local.
  const std::string own = ids::kConfigurationConsole.capitals();
  store_.setText(Hive::ClassesRoot, "CLSID\\" + own + "\\LocalServer32", "", "/build/setupserver");
  store_.setText(Hive::ClassesRoot, "CLSID\\" + own, "AppID", own);
  registerRow(0);
  for (const auto& id : ServerTable()[0].classIds)
    if (store_.exists(Hive::ClassesRoot, "CLSID\\" + id))
      store_.setText(Hive::ClassesRoot, "CLSID\\" + id, "AppID", own);
  CRemoteSetupCtlCtrl ctl;
  ctl.MakeServerRemote(0, "10.0.0.2");
  EXPECT_EQ(value(std::string("CLSID\\") + ids::kNetworkDescriptionTable.text(), "AppID"), kConfigApp);
  ctl.MakeServerLocal(0);
  platform::com::ClassTable classes(store_);
  auto entry = classes.find(ids::kNetworkDescriptionTable.capitals());
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->appId, own);
  EXPECT_EQ(entry->remoteServerName, "");
  EXPECT_EQ(entry->localServer, "/SetupServer");
}

TEST_F(RemoteSetupCtlTest, WithoutASuiteFolderTheStartCommandIsTheProgramUnderTheRoot) {
  registerRow(1);
  CRemoteSetupCtlCtrl ctl;
  EXPECT_EQ(ctl.GetTKSPath(), "");
  ctl.MakeServerRemote(1, "10.1.1.1");
  ctl.MakeServerLocal(1);
  EXPECT_EQ(value("CLSID\\" + ServerTable()[1].appId() + "\\LocalServer32", ""), "/CommandDeckServer");
}

TEST_F(RemoteSetupCtlTest, AStartCommandTheStoreRefusesIsNeverStoredCut) {
  registerRow(2);
  setSuiteFolder("/" + std::string(250, 'f'));
  CRemoteSetupCtlCtrl ctl;
  ctl.MakeServerRemote(2, "10.1.1.1");
  // The store's limit on a text value's length is far beyond a path: the command is whole.
  ctl.MakeServerLocal(2);
  EXPECT_EQ(value("CLSID\\" + ServerTable()[2].appId() + "\\LocalServer32", "")->size(), 251u + 15u);
}

TEST_F(RemoteSetupCtlTest, RunningServersAreTheTitlesBitsOfTheServersHoldingTheirInstanceLocks) {
  platform::com::ClassTable classes(store_);
  for (const char* program : {"setupserver", "journalserver", "cardwatchserver"}) {
    const auto& row = *std::find_if(ServerTable().begin(), ServerTable().end(), [&](const ServerRow& r) {
      return platform::sys::equalsIgnoringCase(r.programFile, std::string(program) + ".exe");
    });
    const platform::com::ClassRegistration main{row.appId(), row.displayName, "", "", "", false};
    classes.registerServer(main, "/b/" + std::string(program));
    classes.registerAppIds({main}, row.displayName, "/b/" + std::string(program));
  }
  std::filesystem::create_directories(platform::com::run::directory());
  auto lockOf = [](const std::string& appId) {
    return platform::com::run::instanceLockPath(platform::com::canonicalId(appId));
  };
  CRemoteSetupCtlCtrl ctl;
  EXPECT_EQ(ctl.GetRunningServers(), 0);
  auto config = platform::sys::LockFile::tryAcquire(lockOf(kConfigApp));
  auto journal = platform::sys::LockFile::tryAcquire(lockOf(ServerTable()[7].appId()));
  // The card watch server ended: its lock file stays, held by nobody.
  platform::sys::LockFile::tryAcquire(lockOf(ServerTable()[3].appId()));
  EXPECT_EQ(ctl.GetRunningServers(), 2 + 16);
}

TEST_F(RemoteSetupCtlTest, TheInterfacesAreTheFirstTenAddressesOfThePc) {
  std::vector<std::uint32_t> twelve;
  for (std::uint32_t i = 1; i <= 12; ++i) twelve.push_back(0x0A000000u + i);
  CRemoteSetupCtlCtrl three([] { return std::vector<std::uint32_t>{0xC0A80114u, 0x0A000002u, 0x7F000001u}; });
  EXPECT_EQ(three.NumInterfaces(), 3);
  EXPECT_EQ(three.InterfaceAddress(0), "192.168.1.20");
  EXPECT_EQ(three.InterfaceAddress(1), "10.0.0.2");
  EXPECT_EQ(three.InterfaceAddress(2), "127.0.0.1");
  EXPECT_EQ(raised([&] { three.InterfaceAddress(3); }), "0x800A017C interface index was out of range");
  EXPECT_EQ(raised([&] { three.SelectInterface(3); }), "0x800A017C The interface index was out of range");
  CRemoteSetupCtlCtrl many([&] { return twelve; });
  EXPECT_EQ(many.NumInterfaces(), 10);
  EXPECT_EQ(many.InterfaceAddress(9), "10.0.0.10");
  // A PC whose name does not resolve: the start-up fails once, then one entry 0.0.0.0.
  int lookups = 0;
  CRemoteSetupCtlCtrl none([&] {
    ++lookups;
    return std::optional<std::vector<std::uint32_t>>();
  });
  const auto text = raised([&] { none.NumInterfaces(); });
  EXPECT_EQ(text.substr(0, 68), "0x800A017C Error creating a Remote Config server object (0x80004005)");
  EXPECT_LE(text.size(), 11u + 255u);
  EXPECT_EQ(none.NumInterfaces(), 1);
  EXPECT_EQ(none.InterfaceAddress(0), "0.0.0.0");
  EXPECT_EQ(none.InitializeCtrl(), 0);
  EXPECT_EQ(lookups, 1);
}

TEST_F(RemoteSetupCtlTest, SelectingAnInterfaceWritesTheNumberAndTheIniFileOfTheRoot) {
  auto addresses = [] { return std::vector<std::uint32_t>{0x0A000001u, 0xC0A80114u, 0x0A000003u}; };
  CRemoteSetupCtlCtrl ctl(addresses);
  EXPECT_EQ(ctl.SelectedInterface(), -1);
  // Without the product's keys: Network is made, the INI file is not touched.
  ctl.SelectInterface(1);
  EXPECT_EQ(store_.number(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network", "Multicast Interface"),
            0xC0A80114u);
  EXPECT_FALSE(store_.exists(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Path"));
  EXPECT_EQ(ctl.SelectedInterface(), 1);

  // The INI file as the console writes it, found in either letter case, the Root with and
  // without a trailing separator.
  std::filesystem::create_directories(root_.path() / "BIN");
  const auto ini = root_.path() / "BIN" / "CORVANE.INI";
  std::ofstream(ini) << "[NETWORK]\r\ncommunication_port=1f00\r\n";
  for (const std::string& root : {root_.path().string(), root_.path().string() + "/"}) {
    SCOPED_TRACE(root);
    store_.setText(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Path", "Root", root);
    ctl.SetSelectedInterface(root.back() == '/' ? 2 : 0);
    EXPECT_EQ(platform::registry::IniFile(ini).getString("NETWORK", "multicast_interface", ""),
              root.back() == '/' ? "10.0.0.3" : "10.0.0.1");
    EXPECT_EQ(platform::registry::IniFile(ini).getString("NETWORK", "communication_port", ""), "1f00");
  }
  EXPECT_TRUE(ctl.changed());
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "bin"));
  // The PC's addresses changed: the stored one is no longer among them.
  CRemoteSetupCtlCtrl moved([] { return std::vector<std::uint32_t>{0x0A000009u}; });
  EXPECT_EQ(moved.SelectedInterface(), -1);
}

TEST_F(RemoteSetupCtlTest, ShortcutsAreDesktopEntriesInTheStartupFolder) {
  CRemoteSetupCtlCtrl ctl;
  EXPECT_EQ(ctl.GetStartupPath(), "");
  const auto user = root_.path() / "xdg-user" / "autostart";
  const auto common = root_.path() / "xdg-common" / "autostart";
  std::filesystem::create_directories(user);
  EXPECT_EQ(ctl.GetStartupPath(), user.string());
  std::filesystem::create_directories(common);
  EXPECT_EQ(ctl.GetStartupPath(), common.string());

  struct Case {
    const char* link;
    const char* file;
  };
  for (const Case& c : {Case{"/TKS A.desktop", "/TKS A.desktop"}, Case{"/TKS B.lnk", "/TKS B.desktop"},
                        Case{"/TKS C.LNK", "/TKS C.LNK.desktop"}, Case{"/TKS D", "/TKS D.desktop"}}) {
    SCOPED_TRACE(c.link);
    ctl.CreateShortcut("/opt/my suite/servers/SetupServer", common.string() + c.link, "TKS Configuration Server");
    const auto file = common.string() + c.file;
    ASSERT_TRUE(std::filesystem::exists(file));
    ctl.DeleteShortcut(common.string() + c.link);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  ctl.CreateShortcut("/opt/a \"b\" $c\\d", common.string() + "/TKS CommandDeckServer", "TKS CommandDeckServer");
  EXPECT_EQ(readText(common / "TKS CommandDeckServer.desktop"),
            "[Desktop Entry]\nType=Application\nName=TKS CommandDeckServer\n"
            "Exec=\"/opt/a \\\\\"b\\\\\" \\\\$c\\\\\\\\d\"\nComment=TKS CommandDeckServer\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(common), {}), 1);
  // Deleting what is not there is no failure; a path the file system cannot hold is refused.
  ctl.DeleteShortcut(common.string() + "/none");
  EXPECT_EQ(raised([&] { ctl.CreateShortcut("/x", common.string() + "/" + std::string(300, 'n'), "d"); }).substr(0, 10),
            "0x800A017C");
}

TEST_F(RemoteSetupCtlTest, EnableDcomWritesTheLegacyLevelsOnlyWhereDcomIsOn) {
  const char* ole = "SOFTWARE\\Microsoft\\Ole";
  CRemoteSetupCtlCtrl ctl;
  EXPECT_FALSE(ctl.EnableDCOM());
  for (const char* setting : {"N", "YY", ""}) {
    store_.setText(Hive::LocalMachine, ole, "EnableDCOM", setting);
    EXPECT_FALSE(ctl.EnableDCOM()) << setting;
    EXPECT_EQ(store_.open(Hive::LocalMachine, ole).valueNames().size(), 1u);
  }
  store_.setText(Hive::LocalMachine, ole, "EnableDCOM", "Y");
  EXPECT_TRUE(ctl.EnableDCOM());
  EXPECT_EQ(store_.number(Hive::LocalMachine, ole, "LegacyAuthenticationLevel"), 1u);
  EXPECT_EQ(store_.number(Hive::LocalMachine, ole, "LegacyImpersonationLevel"), 1u);
  EXPECT_FALSE(store_.text(Hive::LocalMachine, ole, "EnableRemoteConnect"));
}

}  // namespace
}  // namespace suite::remotesetup
