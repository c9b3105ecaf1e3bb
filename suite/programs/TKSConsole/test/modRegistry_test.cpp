#include "suite/programs/TKSConsole/modRegistry.h"

#include <gtest/gtest.h>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/TKSConsole/DComChecks.h"

namespace suite::console {
namespace {

using platform::registry::Bytes;
using platform::registry::Hive;
using platform::registry::SettingsStore;
using platform::ui::Answer;

struct RegistryFixture : ::testing::Test {
  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  SettingsStore store;
  std::string bytesOf(const char* key, const char* name) {
    auto k = store.tryOpen(Hive::LocalMachine, key);
    auto v = k ? k->value(name) : std::nullopt;
    return v ? platform::registry::storedBytes(*v) : "<missing>";
  }
};

TEST_F(RegistryFixture, ReaderTakesTheBytesAsTheTypeAsks) {
  auto k = store.create(Hive::LocalMachine, "SOFTWARE\\Test");
  k.setText("long", std::string(2000, 'x'));
  k.setText("short", "abc");
  k.setNumber("number", 0x00636261);
  k.setValue("list", platform::registry::MultiString{"a", "b"});
  const RegValue fallback = std::string("default");
  auto read = [&](const char* name, int type) {
    return functGetRegistryValue(RootKey::LocalMachine, "SOFTWARE\\Test", name, type, fallback);
  };
  EXPECT_EQ(AsText(read("long", kRegSz)), "default");
  EXPECT_EQ(AsText(read("short", kRegSz)), "abc");
  EXPECT_EQ(AsText(read("number", kRegSz)), "abc");  // no type check: the first three bytes
  EXPECT_EQ(std::get<std::int32_t>(read("number", kRegDword)), 0x00636261);
  EXPECT_EQ(AsText(read("list", kRegMultiSz)), std::string("a\0b\0\0", 5));
  EXPECT_EQ(std::get<Bytes>(read("short", kRegBinary)), (Bytes{'a', 'b', 'c', 0}));
  EXPECT_EQ(AsText(read("missing", kRegSz)), "default");
  EXPECT_TRUE(ui.shownBoxes().empty());
  EXPECT_EQ(AsText(read("short", 2)), "default");
  ASSERT_EQ(ui.shownBoxes().size(), 1u);
  EXPECT_EQ(ui.shownBoxes()[0].title, "functGetRegistryValue: 2");
  EXPECT_EQ(ui.shownBoxes()[0].text, "Parameter Error");
}

TEST_F(RegistryFixture, WriterCreatesKeysAndStoresExactBytes) {
  const char* key = "SOFTWARE\\New\\Deep";
  functWriteRegistryValue(RootKey::LocalMachine, key, "list", kRegMultiSz, std::string("a\0b\0\0", 5));
  functWriteRegistryValue(RootKey::LocalMachine, key, "plain", kRegMultiSz, std::string("abc"));
  functWriteRegistryValue(RootKey::LocalMachine, key, "text", kRegSz, std::string("hello"));
  functWriteRegistryValue(RootKey::LocalMachine, key, "number", kRegDword, std::int32_t{-1});
  EXPECT_EQ(bytesOf(key, "list"), std::string("a\0b\0\0", 5));
  EXPECT_EQ(bytesOf(key, "plain"), "abc");
  EXPECT_EQ(bytesOf(key, "text"), std::string("hello\0", 6));
  EXPECT_EQ(bytesOf(key, "number"), "\xFF\xFF\xFF\xFF");
  functDeleteRegistryValue(RootKey::LocalMachine, key, "text");
  EXPECT_EQ(bytesOf(key, "text"), "<missing>");
  EXPECT_TRUE(ui.shownBoxes().empty());
  functWriteRegistryValue(RootKey::LocalMachine, key, "odd", 5, std::string("x"));
  ASSERT_EQ(ui.shownBoxes().size(), 1u);
  EXPECT_EQ(ui.shownBoxes()[0].title, "functWriteRegistryValue: 5");
}

TEST_F(RegistryFixture, LegacyLevelsReadTheLowestByte) {
  EXPECT_EQ(functLegacyAuthenticationLevel(), -1);
  store.setNumber(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Ole", "LegacyAuthenticationLevel", 258);
  EXPECT_EQ(functLegacyAuthenticationLevel(), 2);
  EXPECT_EQ(functLegacyImpersonationLevel(), -1);
  EXPECT_TRUE(functDComAvailable());
}

TEST_F(RegistryFixture, ConfigurationCheckReportsAndCorrects) {
  const char* ole = "SOFTWARE\\Microsoft\\Ole";
  store.setText(Hive::LocalMachine, ole, "EnableDCOM", "y");
  store.setText(Hive::LocalMachine, ole, "EnableRemoteConnect", "YES");
  store.setNumber(Hive::LocalMachine, ole, "LegacyAuthenticationLevel", 1);
  ui.expectMessageBox("CONFIGURATION ERROR", Answer::Yes).expectMessageBox("SAVE these changes", Answer::No);
  mnuToolsDComConfiguration_Click();
  EXPECT_EQ(ui.verify(), "");
  ASSERT_EQ(ui.shownBoxes().size(), 2u);
  EXPECT_EQ(ui.shownBoxes()[0].title, "DCom Configuration is NOT Correct");
  EXPECT_EQ(ui.shownBoxes()[0].text,
            "DCom Configuration\r\rOLE32: Registered\rEnabled: Y\rRemote Connect: N [Should be Y]\r"
            "LegacyAuthenticationLevel: None\rLegacyImpersonationLevel:  -1 [Should Be Impersonate (3)]\r\r"
            "CONFIGURATION ERROR\rDo you want 'Automatic Correction' of this error ?");
  EXPECT_EQ(ui.shownBoxes()[0].defaultButton, 1);  // No
  EXPECT_EQ(ui.beeps(), 1);
  // No to the second question writes nothing.
  EXPECT_EQ(bytesOf(ole, "EnableRemoteConnect"), std::string("YES\0", 4));

  ui.expectMessageBox("CONFIGURATION ERROR", Answer::Yes)
      .expectMessageBox("SAVE these changes", Answer::Yes)
      .expectMessageBox("until next REBOOT", Answer::Ok);
  mnuToolsDComConfiguration_Click();
  ui.expectMessageBox("LegacyImpersonationLevel:  Impersonate", Answer::Ok);
  mnuToolsDComConfiguration_Click();
  EXPECT_EQ(ui.verify(), "");
  EXPECT_EQ(ui.shownBoxes().back().title, "DCom Configuration is Correct");
  EXPECT_EQ(bytesOf(ole, "EnableRemoteConnect"), std::string("Y\0", 2));
  EXPECT_EQ(bytesOf(ole, "LegacyImpersonationLevel"), std::string("\3\0\0\0", 4));
}

TEST_F(RegistryFixture, ProtocolCheckPutsTcpFirst) {
  const char* rpc = "Software\\Microsoft\\RPC";
  ui.expectMessageBox("Unable to Locate DCom protocol", Answer::Ok);
  mnuToolsDComProtocol_Click();
  store.create(Hive::LocalMachine, rpc)
      .setValue("DCOM Protocols", platform::registry::MultiString{"ncacn_spx", "ncacn_ip_tcp", "ncadg_ipx"});
  ui.expectMessageBox("2: ncacn_ip_tcp (Should Be 1st)", Answer::Yes)
      .expectMessageBox("1: ncacn_ip_tcp\r2: ncacn_spx\r3: ncadg_ipx\r", Answer::No);
  mnuToolsDComProtocol_Click();
  EXPECT_EQ(bytesOf(rpc, "DCOM Protocols"), std::string("ncacn_spx\0ncacn_ip_tcp\0ncadg_ipx\0\0", 34));
  ui.expectMessageBox("(Should Be 1st)", Answer::Yes)
      .expectMessageBox("SAVE these changes", Answer::Yes)
      .expectMessageBox("until next REBOOT", Answer::Ok);
  mnuToolsDComProtocol_Click();
  EXPECT_EQ(bytesOf(rpc, "DCOM Protocols"), std::string("ncacn_ip_tcp\0ncacn_spx\0ncadg_ipx\0\0", 34));
  ui.expectMessageBox("DCom Protocol Stack", Answer::Ok);
  mnuToolsDComProtocol_Click();
  EXPECT_EQ(ui.verify(), "");
  EXPECT_EQ(ui.shownBoxes().back().title, "DCom Protocol is Correct");
  // Without any TCP entry the correction offers the same order.
  EXPECT_EQ(CorrectedProtocols({"a", "b"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(CorrectedProtocols({"a", "ip_tcp1", "ip_tcp2"}), (std::vector<std::string>{"ip_tcp1", "a", "ip_tcp2"}));
}

}  // namespace
}  // namespace suite::console
