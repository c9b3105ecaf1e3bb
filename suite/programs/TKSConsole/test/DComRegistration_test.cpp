#include "suite/programs/TKSConsole/DComRegistration.h"

#include <gtest/gtest.h>

#include "platform/com/activation/ComPtr.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/ids/IdTable.h"

namespace suite::console {
namespace {

using platform::registry::Hive;
using platform::registry::SettingsStore;

// A class table in a temporary root holding the classes of rows 0, 3 and 15 and of two of
// the configuration server's components, each with its AppID as a server registers it.
struct RegistrationFixture : ::testing::Test {
  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  SettingsStore store;
  ConsoleTables tables;
  ConsoleSettings settings;
  std::string suite;
  RegistrationContext context{tables, settings, ""};

  void SetUp() override {
    suite = (root.path() / "BIN").string() + "/";
    context.suiteFolder = suite;
    tables.subInitServers(suite);
    for (int row : {0, 3, 15})
      for (const auto& id : {tables.servers[row].classId, tables.servers[row].consoleComponentId})
        addClass(id, tables.servers[row].applicationId);
    for (int entry : {0, 14}) addClass(ConfigurationComponents()[entry], tables.servers[7].applicationId);
  }
  void addClass(const std::string& id, const std::string& appId) {
    auto key = store.create(Hive::ClassesRoot, "CLSID\\" + id);
    key.setText("AppID", appId);
    store.setText(Hive::ClassesRoot, "CLSID\\" + id + "\\LocalServer32", "", "/old/program");
    store.setText(Hive::ClassesRoot, "AppID\\" + appId, "LaunchPermission", "x");
  }
  std::string text(Hive hive, const std::string& key, const std::string& name) {
    return store.text(hive, key, name).value_or("<missing>");
  }
  bool has(const std::string& key) { return store.exists(Hive::ClassesRoot, key); }
  std::string hosts() {
    std::string all;
    for (const auto& row : tables.servers) all += std::to_string(row.host);
    return all;
  }
};

TEST_F(RegistrationFixture, TheThreeChoicesRegisterAsTheirTableSays) {
  const auto& row0 = tables.servers[0];
  const auto& row3 = tables.servers[3];
  settings.remoteServerName = "";
  struct Case {
    std::int16_t choice;
    bool row3Remote, row0Remote;
    const char* hosts;
    bool local;
  } cases[] = {
      {1, true, false, "11121112111211121111", false},
      {0, false, false, "11121112111211121111", true},
      {2, true, true, "22222222222222222222", false},
      {0, false, false, "11121112111211121111", true},
  };
  for (const auto& c : cases) {
    subApplyConfiguration(context, c.choice);
    EXPECT_EQ(hosts(), c.hosts) << c.choice;
    EXPECT_EQ(settings.serverChoiceLocal, c.local) << c.choice;
    for (auto [row, remote] : {std::pair{&row3, c.row3Remote}, std::pair{&row0, c.row0Remote}}) {
      for (const auto& id : {row->classId, row->consoleComponentId}) {
        EXPECT_EQ(has("CLSID\\" + id + "\\LocalServer32"), !remote) << c.choice << " " << id;
        EXPECT_EQ(has("CLSID\\" + id + "\\_LocalServer32"), remote) << c.choice << " " << id;
        const auto key = "CLSID\\" + id + (remote ? "\\_LocalServer32" : "\\LocalServer32");
        EXPECT_EQ(text(Hive::ClassesRoot, key, ""), suite + row->programFile.substr(0, row->programFile.size() - 4));
        EXPECT_EQ(text(Hive::LocalMachine, "SOFTWARE\\Classes\\AppID\\" + id, "RunAs"), "Interactive User");
      }
      const auto app = "AppID\\" + row->applicationId;
      EXPECT_EQ(text(Hive::ClassesRoot, app, ""), "TKSServer " + row->displayName);
      EXPECT_EQ(text(Hive::ClassesRoot, app, "RunAs"), "Interactive User");
      // An empty remote server name is written as it stands.
      EXPECT_EQ(text(Hive::ClassesRoot, app, "RemoteServerName"), remote ? "" : "<missing>");
      EXPECT_EQ(text(Hive::ClassesRoot, app, "LaunchPermission"), "<missing>");
    }
  }
  // The local registration leaves AuthenticationLevel as the remote one wrote it.
  EXPECT_EQ(store.number(Hive::ClassesRoot, std::string("AppID\\") + ids::kKpdTObject.text(), "AuthenticationLevel"),
            1u);
  EXPECT_TRUE(has(std::string("CLSID\\") + ids::kIKpdTObject.text() + "\\LocalServer32"));
  // Row 7: the registered components only; its class id ends as entry 0.
  EXPECT_TRUE(has(std::string("CLSID\\") + ConfigurationComponents()[14] + "\\LocalServer32"));
  EXPECT_FALSE(has(std::string("CLSID\\") + ConfigurationComponents()[5]));
  EXPECT_EQ(tables.servers[7].classId, ConfigurationComponents()[0]);
  EXPECT_EQ(ui.verify(), "");
}

TEST_F(RegistrationFixture, AnUnknownChoiceChangesNothing) {
  settings.serverChoiceLocal = false;
  const auto before = hosts();
  subApplyConfiguration(context, 3);
  EXPECT_EQ(hosts(), before);
  EXPECT_FALSE(settings.serverChoiceLocal);
  EXPECT_EQ(text(Hive::ClassesRoot, "CLSID\\" + tables.servers[0].classId + "\\LocalServer32", ""), "/old/program");
}

TEST_F(RegistrationFixture, ARemoteRowIsCreatedOnTheNamedServer) {
  settings.remoteServerName = "FILESERVER";
  subApplyConfiguration(context, 1);
  try {
    platform::com::CreateInstance<platform::com::schema::Unknown>(tables.servers[3].consoleComponentId);
    FAIL() << "created";
  } catch (const platform::com::ComError& e) {
    EXPECT_NE(std::string(e.what()).find("on FILESERVER:"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace suite::console
