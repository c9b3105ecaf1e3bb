#include "platform/com/common/ComSettings.h"

#include <gtest/gtest.h>

#include "platform/com/activation/ComPtr.h"
#include "platform/com/common/HResult.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/test/TempFolder.h"

namespace platform::com {
namespace {

using platform::registry::Hive;

TEST(ComSettingsTest, DefaultsWhereNothingOrSomethingUnusableIsStored) {
  platform::sys::testing::TempFolder root;
  platform::registry::SettingsStore store(root.path());
  auto s = ComSettings::read(store);
  EXPECT_EQ(s.startTimeout, std::chrono::milliseconds(30000));
  EXPECT_EQ(s.idleDelay, std::chrono::milliseconds(0));
  EXPECT_EQ(s.outstandingCallLimit, 256u);
  EXPECT_FALSE(s.remoteAccess);
  EXPECT_EQ(s.port, 7340);
  EXPECT_EQ(s.messageLimit, 8u << 20);
  EXPECT_EQ(s.connectionLimit, 64u);
  EXPECT_EQ(s.firstCallTimeout, std::chrono::milliseconds(10000));
  EXPECT_TRUE(s.group.empty());

  struct Case {
    const char* name;
    std::uint32_t value;
  };
  // Out of range or of no meaning: the default stays.
  for (const Case& c : {Case{"Remote Access", 2}, Case{"Port", 0}, Case{"Port", 70000}})
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, c.name, c.value);
  store.setText(Hive::LocalMachine, ComSettings::kKey, "Start Timeout", "soon");
  s = ComSettings::read(store);
  EXPECT_FALSE(s.remoteAccess);
  EXPECT_EQ(s.port, 7340);
  EXPECT_EQ(s.startTimeout, std::chrono::milliseconds(30000));
  // Each is named, and whoever needs one refuses to go on without it.
  EXPECT_EQ(s.refused, (std::vector<std::string>{
                           "the setting \"Start Timeout\" is \"soon\", not a number from 0 to 4294967295",
                           "the setting \"Remote Access\" is 2, not a number from 0 to 1",
                           "the setting \"Port\" is 70000, not a number from 1 to 65535",
                       }));
  EXPECT_NO_THROW(s.requireUsable({"Group"}));
  try {
    s.requireUsable({"Port"});
    ADD_FAILURE() << "an out-of-range port is refused";
  } catch (const ComError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("the setting \"Port\" is 70000", 0), 0u) << e.what();
  }
}

TEST(ComSettingsTest, NumbersAreReadStoredAsNumbersOrAsText) {
  platform::sys::testing::TempFolder root;
  platform::registry::SettingsStore store(root.path());
  store.setText(Hive::LocalMachine, ComSettings::kKey, "Remote Access", "1");
  store.setText(Hive::LocalMachine, ComSettings::kKey, "Port", "9000");
  auto s = ComSettings::read(store);
  EXPECT_TRUE(s.remoteAccess);
  EXPECT_EQ(s.port, 9000);
  EXPECT_TRUE(s.refused.empty());
}

TEST(ComSettingsTest, StoredValuesAreRead) {
  platform::sys::testing::TempFolder root;
  platform::registry::SettingsStore store(root.path());
  for (const auto& [name, value] :
       std::initializer_list<std::pair<const char*, std::uint32_t>>{{"Start Timeout", 5000},
                                                                    {"Idle Delay", 250},
                                                                    {"Outstanding Calls", 16},
                                                                    {"Remote Access", 1},
                                                                    {"Port", 9000},
                                                                    {"Message Limit", 1 << 20},
                                                                    {"Connection Limit", 8},
                                                                    {"Peer Connection Limit", 4},
                                                                    {"Peer Connections Per Minute", 30},
                                                                    {"First Call Timeout", 2000},
                                                                    {"Quiet Time", 0}})
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, name, value);
  store.setText(Hive::LocalMachine, ComSettings::kKey, "Group", "corvane");
  store.setText(Hive::LocalMachine, ComSettings::kKey, "Key File", "/etc/corvane/pc.key");
  auto s = ComSettings::read(store);
  EXPECT_EQ(s.startTimeout, std::chrono::milliseconds(5000));
  EXPECT_EQ(s.idleDelay, std::chrono::milliseconds(250));
  EXPECT_EQ(s.outstandingCallLimit, 16u);
  EXPECT_TRUE(s.remoteAccess);
  EXPECT_EQ(s.port, 9000);
  EXPECT_EQ(s.messageLimit, 1u << 20);
  EXPECT_EQ(s.connectionLimit, 8u);
  EXPECT_EQ(s.peerConnectionLimit, 4u);
  EXPECT_EQ(s.peerConnectionsPerMinute, 30u);
  EXPECT_EQ(s.firstCallTimeout, std::chrono::milliseconds(2000));
  EXPECT_EQ(s.quietTime, std::chrono::milliseconds(0));
  EXPECT_EQ(s.group, "corvane");
  EXPECT_EQ(s.keyFile, "/etc/corvane/pc.key");
}

}  // namespace
}  // namespace platform::com

namespace platform::com {
namespace {

TEST(CheckHostName, TakesHostNamesAndAddressesOnly) {
  for (const char* good : {"FILESERVER", "fs-1.studio.example", "localhost.", "127.0.0.1", "::1", "fe80::1"})
    EXPECT_NO_THROW(CheckHostName(good)) << good;
  for (const char* bad : {"", "-fs", "fs-", "a..b", "fs server", "fs;rm -rf /", "\\\\FS", "fs/x", "::g", "a_b"}) {
    try {
      CheckHostName(bad);
      ADD_FAILURE() << bad;
    } catch (const ComError& e) {
      EXPECT_EQ(e.code(), E_INVALIDARG) << bad;
      EXPECT_NE(std::string(e.what()).find("is not a host name or address"), std::string::npos);
    }
  }
  EXPECT_THROW(CheckHostName(std::string(64, 'a')), ComError);
  EXPECT_NO_THROW(CheckHostName(std::string(63, 'a')));
}

}  // namespace
}  // namespace platform::com
