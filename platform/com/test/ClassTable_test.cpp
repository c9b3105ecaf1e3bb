#include "platform/com/common/ClassTable.h"

#include <gtest/gtest.h>

#include "platform/registry/SettingsStore.h"
#include "platform/sys/test/TempFolder.h"

namespace platform::com {
namespace {

using platform::registry::Hive;

struct ClassTableTest : ::testing::Test {
  platform::sys::testing::TempFolder root;
  platform::registry::SettingsStore store{root.path()};
  ClassTable table{store};
  ClassRegistration main{"{5F3F9703-E0E3-11D0-98F1-0060974F96EB}", "Main", "Corvane.Main.Server.1",
                         "Corvane.Main.Server", {}, false};
  ClassRegistration console{"{5F3F9704-E0E3-11D0-98F1-0060974F96EB}", "Console", "Console.Main.1", "Console.Main", {}, false};
};

TEST_F(ClassTableTest, RegisteredClassIsFoundByEitherIdInAnyLetterCase) {
  table.registerServer(console, "/opt/bin/srv");
  table.registerServer(main, "/opt/bin/srv");
  table.registerAppIds({console, main}, "Main Server");
  for (const char* name : {"{5f3f9703-e0e3-11d0-98f1-0060974f96eb}", "Corvane.Main.Server.1", "corvane.main.server"}) {
    auto e = table.find(name);
    ASSERT_TRUE(e.has_value()) << name;
    EXPECT_EQ(e->clsid, main.clsid);
    EXPECT_EQ(e->localServer, "/opt/bin/srv");
    EXPECT_EQ(e->appId, console.clsid);
    EXPECT_EQ(e->friendlyName, "Main Server");
    EXPECT_EQ(e->progId, main.progId);
  }
  EXPECT_EQ(store.text(Hive::ClassesRoot, "AppID\\" + console.clsid, "RunAs"), "Interactive User");
  EXPECT_EQ(store.number(Hive::ClassesRoot, "AppID\\" + console.clsid, "AuthenticationLevel"), 1u);
  EXPECT_EQ(store.text(Hive::ClassesRoot, "Corvane.Main.Server\\CurVer", ""), main.progId);
  EXPECT_EQ(table.list().size(), 2u);
  EXPECT_FALSE(table.find("Nobody.Here").has_value());
  EXPECT_FALSE(table.find("{00000000-0000-0000-0000-000000000000}").has_value());
  EXPECT_FALSE(table.find("CLSID\\x").has_value());
}

TEST_F(ClassTableTest, RegisteringTwiceKeepsOneAppIdAndRemovalTakesEverything) {
  table.registerServer(main, "/opt/bin/srv");
  table.registerAppIds({main}, "Main Server");
  store.setText(Hive::ClassesRoot, "AppID\\" + main.clsid, "RemoteServerName", "pc2");
  table.registerAppIds({main}, "Main Server");
  EXPECT_EQ(table.find(main.progId)->remoteServerName, "pc2");
  table.unregisterAppId(main.clsid);
  table.unregisterServer(main);
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "CLSID\\" + main.clsid));
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, main.progId));
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, main.versionIndependentProgId));
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "AppID\\" + main.clsid));
}

TEST_F(ClassTableTest, UnregisteringAClassWithAnInProcessServerRemovesOnlyItsLocalServer) {
  table.registerServer(main, "/opt/bin/srv");
  store.setText(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\InprocServer32", "", "lib.so");
  table.unregisterServer(main);
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\LocalServer32"));
  EXPECT_TRUE(store.exists(Hive::ClassesRoot, main.progId));
}

TEST_F(ClassTableTest, TypeLibProgrammableAndTheProgramsAppIdAreWrittenAndRemoved) {
  const std::string typeLib = "{5F3F9702-E0E3-11D0-98F1-0060974F96EB}";
  auto withKeys = main;
  withKeys.typeLib = typeLib;
  auto automation = console;
  automation.typeLib = typeLib;
  automation.programmable = true;
  table.registerServer(withKeys, "/opt/bin/MainServer");
  table.registerServer(automation, "/opt/bin/MainServer");
  table.registerAppIds({withKeys, automation}, "Main Server", "/opt/bin/MainServer");
  EXPECT_EQ(store.text(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\TypeLib", ""), typeLib);
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\Programmable"));
  EXPECT_TRUE(store.exists(Hive::ClassesRoot, "CLSID\\" + console.clsid + "\\Programmable"));
  EXPECT_EQ(store.text(Hive::ClassesRoot, "AppID\\MainServer.EXE", "AppID"), main.clsid);

  for (const auto& r : {withKeys, automation}) {
    table.unregisterAppId(r.clsid, "/opt/bin/MainServer");
    table.unregisterServer(r);
  }
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "CLSID\\" + main.clsid));
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "CLSID\\" + console.clsid));
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "AppID\\MainServer.EXE"));
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "AppID\\" + main.clsid));
  EXPECT_TRUE(store.exists(Hive::ClassesRoot, "AppID"));

  // A class that also has an in-process server keeps its key, type library included.
  table.registerServer(withKeys, "/opt/bin/MainServer");
  store.setText(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\InprocServer32", "", "lib.so");
  table.unregisterServer(withKeys);
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\LocalServer32"));
  EXPECT_EQ(store.text(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\TypeLib", ""), typeLib);
}

TEST_F(ClassTableTest, TheConsolesRemoteMarkIsReadAsTheProgram) {
  table.registerServer(main, "/opt/bin/srv");
  store.deleteTree(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\LocalServer32");
  store.setText(Hive::ClassesRoot, "CLSID\\" + main.clsid + "\\_LocalServer32", "", "/opt/bin/srv");
  auto e = table.find(main.clsid);
  EXPECT_EQ(e->localServer, "/opt/bin/srv");
  EXPECT_TRUE(e->usedRemotely);
}

// A kept cache sees every change of the table, whichever store makes it: one of this
// process opened apart (as a registering tool's is, in its own process), or the cache's own.
TEST_F(ClassTableTest, TheCachedTableAnswersWhatTheTableHoldsAfterEveryChange) {
  platform::registry::SettingsStore kept{root.path()};
  ClassTableCache cache{kept};
  EXPECT_FALSE(cache.find(main.progId).has_value());
  EXPECT_FALSE(cache.find(main.clsid).has_value());

  table.registerServer(main, "/opt/bin/srv");  // through another store
  ASSERT_TRUE(cache.find(main.progId).has_value());
  EXPECT_EQ(cache.find(main.progId)->localServer, "/opt/bin/srv");
  EXPECT_EQ(cache.find(main.clsid)->localServer, "/opt/bin/srv");

  table.registerServer(main, "/opt/bin/srv2");
  EXPECT_EQ(cache.find(main.progId)->localServer, "/opt/bin/srv2");

  ClassTable(kept).registerServer(main, "/opt/bin/srv3");  // through the cache's own store
  EXPECT_EQ(cache.find(main.clsid)->localServer, "/opt/bin/srv3");

  store.setText(Hive::ClassesRoot, "AppID\\" + main.clsid, "RemoteServerName", "pc2");
  store.setText(Hive::ClassesRoot, "CLSID\\" + main.clsid, "AppID", main.clsid);
  EXPECT_EQ(cache.find(main.progId)->remoteServerName, "pc2");

  table.unregisterServer(main);
  EXPECT_FALSE(cache.find(main.progId).has_value());
  EXPECT_FALSE(cache.find(main.clsid).has_value());
}

}  // namespace
}  // namespace platform::com
