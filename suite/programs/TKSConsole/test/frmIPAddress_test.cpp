#include "suite/programs/TKSConsole/frmIPAddress.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/registry/IniFile.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"

namespace suite::console {
namespace {

using platform::registry::Hive;
using platform::ui::Answer;

constexpr const char* kOwnAddress = "10.1.1.5";
constexpr std::uint32_t kOwn = (10u << 24) | (1u << 16) | (1u << 8) | 5u;

TEST(NetworkConversions, TextsAndNumbers) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  struct Case {
    const char* text;
    std::int32_t value;
    bool message;
  } cases[] = {
      {"128.0.0.1", static_cast<std::int32_t>(0x80000001u), false},
      {"200.1.2.3", static_cast<std::int32_t>(0xC8010203u), false},
      {"10.0.0.1.5", 0x0A000002, false},  // the fourth part 1.5 rounds to even
      {"10.0.0.2.5", 0x0A000002, false},
      {" 1.2.3.4 ", 0x01020304, false},
      {"1.2.3", -1, false},
      {"1234567", -1, false},
      {"1.2.3.4.5.6.7", -1, true},
      {"256.1.1.1", -1, true},
      {"a.b.c.d", -1, true},
      {"255.255.255.255", -1, false},
  };
  for (const auto& c : cases) {
    auto before = ui.shownBoxes().size();
    EXPECT_EQ(funct_IPStringToLong(c.text), c.value) << c.text;
    EXPECT_EQ(ui.shownBoxes().size() - before, c.message ? 1u : 0u) << c.text;
  }
  EXPECT_EQ(ui.shownBoxes().back().text, "The IP Address 'a.b.c.d' is not valid !");
  EXPECT_EQ(funct_LongToIPString(static_cast<std::int32_t>(0x80000001u)), "128.0.0.1");
  EXPECT_EQ(funct_HexStringToLong("ff"), 255);
  EXPECT_EQ(funct_HexStringToLong(""), 0);
  EXPECT_EQ(PortText(10000), "2710");
  auto before = ui.shownBoxes().size();
  EXPECT_EQ(funct_HexStringToLong("12G4"), -1);
  ASSERT_EQ(ui.shownBoxes().size(), before + 1);
  EXPECT_EQ(ui.shownBoxes().back().title, "funct_HexStringToLong");
  EXPECT_EQ(ui.shownBoxes().back().text, "Error in HEX Conversion\rEntry Contains INVALID Character\r\r");
}

struct NetworkFixture : ::testing::Test {
  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  platform::registry::SettingsStore store;
  std::string product;

  void SetUp() override {
    product = root.path().string() + "/";
    std::filesystem::create_directories(root.path() / "BIN");
    std::ofstream(root.path() / "BIN" / "corvane.ini") << "[NETWORK]\r\nbase_ip_address=1.1.1.1\r\n";
    auto k = store.create(Hive::LocalMachine, kNetworkKey);
    k.setText("Base IP Address", "192.168.1.10");
    k.setNumber("Multicast Interface", kOwn);
    k.setNumber("Multicast Interface Secondary", 0x0A010106);
    k.setNumber("Communication Port", 0x1F00);
    k.setNumber("Reboot Port", 0x1E00);
    k.setNumber("Router 1", 0xFFFFFF00);
    k.setNumber("Router 2", 0xC0A80101);
  }
  std::unique_ptr<frmIPAddress> open() {
    auto form = std::make_unique<frmIPAddress>(product, [] { return std::string(kOwnAddress); });
    form->Load();
    return form;
  }
  std::string regText(const char* name) { return store.text(Hive::LocalMachine, kNetworkKey, name).value_or("-"); }
  std::uint32_t regNumber(const char* name) { return store.number(Hive::LocalMachine, kNetworkKey, name).value_or(0); }
  std::string ini(const char* key) {
    return platform::registry::IniFile(root.path() / "BIN" / "corvane.ini").getString("NETWORK", key, "-");
  }
};

TEST_F(NetworkFixture, OpensWithTheStoredValues) {
  auto form = open();
  EXPECT_EQ(form->Caption(), "Corvane Settings");
  EXPECT_EQ(form->lblInfo.Caption(), "Click on item to change");
  EXPECT_EQ(form->lblCommunicationPort.Caption(), "1F00");
  EXPECT_EQ(form->lblRebootPort.Caption(), "1E00");
  EXPECT_EQ(form->lblIPAddress.Caption(), "192.168.1.10");
  EXPECT_EQ(form->lblRouter1.Caption(), "255.255.255.0");
  EXPECT_EQ(form->lblRouter2.Caption(), "192.168.1.1");
  EXPECT_EQ(form->chkMulticast.Value(), 1);
  EXPECT_EQ(form->lblMultiCast.Caption(), kOwnAddress);
  EXPECT_EQ(form->lblMulticastSecondary.Caption(), "10.1.1.6");
  EXPECT_FALSE(form->lblMulticastSecondary.Enabled());
  EXPECT_EQ(form->lblCommunicationPort.ForeColor(), 0xFFFF00);  // cyan while unchanged
  EXPECT_EQ(form->fraRouters.Tag(), "False");
  // OK with nothing changed asks nothing and writes nothing.
  form->cmdOK.click();
  EXPECT_EQ(ui.verify(), "");
  EXPECT_EQ(ini("router1"), "-");
}

TEST_F(NetworkFixture, EditsFollowTheirRules) {
  using Action = std::function<void(frmIPAddress&)>;
  struct Case {
    const char* what;
    std::function<void(platform::ui::ScriptedUi&)> script;
    Action act;
    std::function<void(frmIPAddress&)> check;
  } cases[] = {
      {"base 128.0.0.1", [](auto& ui) { ui.expectInputBox("xxx.xxx.xxx.xxx", "128.0.0.1"); },
       [](auto& f) { f.lblIPAddress.click(); },
       [](auto& f) {
         EXPECT_EQ(f.Values().baseAddress, static_cast<std::int32_t>(0x80000001u));
         EXPECT_EQ(f.lblIPAddress.ForeColor(), 0x0000FF);  // red once changed
       }},
      {"base 255.255.255.255", [](auto& ui) { ui.expectInputBox("xxx", "255.255.255.255"); },
       [](auto& f) { f.lblIPAddress.click(); }, [](auto& f) { EXPECT_EQ(f.lblIPAddress.Caption(), "192.168.1.10"); }},
      {"gateway 255.255.255.255", [](auto& ui) { ui.expectInputBox("xxx", "255.255.255.255"); },
       [](auto& f) { f.lblRouter2.click(); }, [](auto& f) { EXPECT_EQ(f.fraRouters.Tag(), "False"); }},
      {"mask 255.255.255.255", [](auto& ui) { ui.expectInputBox("xxx", "255.255.255.255"); },
       [](auto& f) { f.lblRouter1.click(); }, [](auto& f) { EXPECT_EQ(f.lblRouter1.Caption(), "255.255.255.0"); }},
      {"base 1.2.3", [](auto& ui) { ui.expectInputBox("xxx", "1.2.3"); }, [](auto& f) { f.lblIPAddress.click(); },
       [](auto& f) { EXPECT_EQ(f.fraRouters.Tag(), "False"); }},
      {"base 1.2.3.4.5.6.7",
       [](auto& ui) {
         ui.expectInputBox("xxx", "1.2.3.4.5.6.7").expectMessageBox("'1.2.3.4.5.6.7' is not valid", Answer::Ok);
       },
       [](auto& f) { f.lblIPAddress.click(); }, [](auto& f) { EXPECT_EQ(f.lblIPAddress.Caption(), "192.168.1.10"); }},
      {"base 10.0.0.1.5", [](auto& ui) { ui.expectInputBox("xxx", "10.0.0.1.5"); },
       [](auto& f) { f.lblIPAddress.click(); }, [](auto& f) { EXPECT_EQ(f.lblIPAddress.Caption(), "10.0.0.2"); }},
      {"base 1234567", [](auto& ui) { ui.expectInputBox("xxx", "1234567"); }, [](auto& f) { f.lblIPAddress.click(); },
       [](auto& f) { EXPECT_EQ(f.fraRouters.Tag(), "False"); }},
      {"port 12345",
       [](auto& ui) {
         ui.expectInputBox("Communication Port (as HEX)", "12345")
             .expectMessageBox("Invalid HEX Port Address", Answer::Ok);
       },
       [](auto& f) { f.lblCommunicationPort.click(); },
       [](auto& f) { EXPECT_EQ(f.lblCommunicationPort.Caption(), "1F00"); }},
      {"port 12G4",
       [](auto& ui) {
         ui.expectInputBox("Reboot Port (as HEX)", "12G4").expectMessageBox("Error in HEX Conversion", Answer::Ok);
       },
       [](auto& f) { f.lblRebootPort.click(); }, [](auto& f) { EXPECT_EQ(f.fraRebootPort.Tag(), "False"); }},
      {"port ff", [](auto& ui) { ui.expectInputBox("Reboot Port (as HEX)", "ff"); },
       [](auto& f) { f.lblRebootPort.click(); },
       [](auto& f) {
         EXPECT_EQ(f.lblRebootPort.Caption(), "FF");
         EXPECT_EQ(f.fraRebootPort.Tag(), "True");
       }},
      {"gateway 0", [](auto& ui) { ui.expectInputBox("xxx", "0.0.0.0"); }, [](auto& f) { f.lblRouter2.click(); },
       [](auto& f) {
         EXPECT_EQ(f.lblRouter1.Caption(), "0.0.0.0");
         EXPECT_FALSE(f.lblRouter1.Enabled());
         EXPECT_EQ(f.Values().subnetMask, 0);
       }},
      {"secondary cancelled",
       [](auto& ui) {
         ui.expectInputBox("MultiCast IPAddress", "192.168.5.5").expectInputBox("MultiCast IPAddress", std::nullopt);
       },
       [](auto& f) {
         f.chkMulticastSecondary.click();
         f.lblMulticastSecondary.click();
         EXPECT_EQ(f.lblMulticastSecondary.Caption(), "192.168.5.5");
         f.lblMulticastSecondary.click();
       },
       [](auto& f) {
         EXPECT_EQ(f.lblMulticastSecondary.Caption(), "Not Available");
         EXPECT_EQ(f.chkMulticast.Value(), 1);
         EXPECT_EQ(f.chkMulticastSecondary.Value(), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto form = open();
    c.script(ui);
    c.act(*form);
    c.check(*form);
    EXPECT_EQ(ui.verify(), "");
    // Cancel writes nothing and asks nothing.
    form->cmdCancel.click();
    EXPECT_EQ(ui.verify(), "");
    EXPECT_EQ(regText("Router 2 SZ"), "-");
  }
}

TEST_F(NetworkFixture, SavingWritesTheRegistryAndTheSettingsFile) {
  auto form = open();
  ui.expectInputBox("xxx", "0.0.0.0")
      .expectInputBox("Communication Port", "ff")
      .expectMessageBox("Save Changes to Settings ?", Answer::Yes)
      .expectMessageBox("The following have been updated:\r\rSystem Registry\r", Answer::Ok);
  form->lblRouter2.click();
  form->lblCommunicationPort.click();
  form->cmdOK.click();
  EXPECT_EQ(ui.verify(), "");
  EXPECT_EQ(ui.shownBoxes().back().title, "Updated Information");
  EXPECT_NE(ui.shownBoxes().back().text.find("corvane.ini"), std::string::npos);
  EXPECT_EQ(regText("Base IP Address"), "192.168.1.10");
  EXPECT_EQ(regNumber("Base IP Address DW"), 0xC0A8010Au);
  EXPECT_EQ(regNumber("Multicast Interface"), kOwn);
  EXPECT_EQ(regText("Multicast Interface SZ"), kOwnAddress);
  EXPECT_EQ(regText("Multicast Interface Secondary SZ"), "10.1.1.6");
  EXPECT_EQ(regNumber("Communication Port"), 0xFFu);
  EXPECT_EQ(regNumber("Router 1"), 0u);
  EXPECT_EQ(regText("Router 2 SZ"), "0.0.0.0");
  EXPECT_EQ(ini("base_ip_address"), "192.168.1.10");
  EXPECT_EQ(ini("multicast_interface"), kOwnAddress);
  EXPECT_EQ(ini("communication_port"), "FF");
  EXPECT_EQ(ini("reboot_port"), "1E00");
  EXPECT_EQ(ini("router1"), "0.0.0.0");
  EXPECT_EQ(ini("router2"), "0.0.0.0");
}

TEST_F(NetworkFixture, AForeignStoredPrimaryOpensOnTheSecondary) {
  store.setNumber(Hive::LocalMachine, kNetworkKey, "Multicast Interface", 0x0A090909);
  store.setText(Hive::LocalMachine, kNetworkKey, "Base IP Address", "");
  auto form = open();
  EXPECT_EQ(form->chkMulticast.Value(), 0);
  EXPECT_EQ(form->chkMulticastSecondary.Value(), 1);
  EXPECT_EQ(form->lblMulticastSecondary.Caption(), "10.9.9.9");
  EXPECT_EQ(form->lblMultiCast.Caption(), kOwnAddress);
  EXPECT_EQ(form->lblIPAddress.Caption(), "255.255.255.255");
  // The flags were cleared at opening: OK asks nothing.
  form->cmdOK.click();
  EXPECT_EQ(ui.verify(), "");
}

}  // namespace
}  // namespace suite::console
