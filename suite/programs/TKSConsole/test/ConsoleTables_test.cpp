#include "suite/programs/TKSConsole/ConsoleTables.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/lib/ids/IdTable.h"

namespace suite::console {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "#!/bin/sh\n";
}

TEST(ConsoleTables, ServerRowsFollowTheSuiteServersNumbering) {
  ConsoleTables t;
  t.subInitServers("/suite/");
  EXPECT_EQ(t.servers[3].displayName, "CommandDeck");
  EXPECT_EQ(t.servers[3].host, 2);
  EXPECT_EQ(t.servers[3].startCode, 20);
  EXPECT_EQ(t.servers[0].applicationId, ids::kMachineControlConsole.text());
  // KPD: the one row whose application key differs from its class.
  EXPECT_EQ(t.servers[15].displayName, "KPD");
  EXPECT_EQ(t.servers[15].consoleComponentId, t.servers[15].classId);
  EXPECT_EQ(t.servers[15].applicationId, ids::kKpdTObject.text());
  for (int i = 16; i < kServerRows; ++i) {
    EXPECT_EQ(t.servers[i].displayName, "Unused");
    EXPECT_EQ(t.servers[i].classId, "None");
    EXPECT_EQ(t.servers[i].programFolder, "/suite/");
    EXPECT_EQ(t.servers[i].host, 0);
  }
  EXPECT_STREQ(ConfigurationComponents()[0], ids::kConfigurationServer.text());
  EXPECT_STREQ(ConfigurationComponents()[14], ids::kSetConfigNotifyComponent.text());
  EXPECT_EQ(ColorThemes()[0][0].value(), 0x800000);  // blue is the high byte
  EXPECT_EQ(ColorThemes()[2][2].value(), 0x80CC80);
}

TEST(ConsoleTables, ApplicationsAreFoundIgnoringCaseAndRow15IsTheEditor) {
  platform::registry::testing::TempRoot root;
  const std::string suite = (root.path() / "BIN").string() + "/";
  const std::string product = root.path().string() + "/";
  // Every client program but the soft panels, some in another letter case; the editor
  // "orin" lies in the installation's BIN/, which the default "bin/" names.
  for (const char* name :
       {"commanddeck", "SignalEditor", "JournalViewer", "Logger", "RouterTool", "VantorMonitorFollow", "CardWatch",
        "lockbreaker", "LineLoader", "DirectControl", "RemapTool", "RouterVault", "LinkProbe", "orin"})
    touch(root.path() / "BIN" / name);
  ConsoleTables t;
  t.subInitApplications(suite, product);
  EXPECT_EQ(t.applications[15].folder, product + "bin/");
  EXPECT_EQ(t.applications[15].programFile, "Orin.exe");
  EXPECT_EQ(t.applications[15].windowTitle, "Corvane Configurator");
  EXPECT_EQ(t.applications[7].programFile, "KeyPanel.exe");
  for (int i = 1; i < kApplicationRows; ++i) EXPECT_EQ(t.applications[i].status, i == 7 ? 2 : 3) << i;
  EXPECT_EQ(t.applications[0].status, -1);  // never used

  // The registry names another editor.
  platform::registry::SettingsStore store;
  store.setText(platform::registry::Hive::LocalMachine, "Software\\Tarnwood\\Corvane", "EditorPath", suite);
  store.setText(platform::registry::Hive::LocalMachine, "Software\\Tarnwood\\Corvane", "Editor", "Other.exe");
  t.subInitApplications(suite, product);
  EXPECT_EQ(t.applications[15].folder, suite);
  EXPECT_EQ(t.applications[15].status, 2);
}

}  // namespace
}  // namespace suite::console
