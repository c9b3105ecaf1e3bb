#include "Orin/Common/RegistryAccess.h"

#include <gtest/gtest.h>

#include "Orin/Common/ComponentError.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::common {
namespace {

using platform::registry::Hive;

TEST(RegistryAccessTest, ValuesReadAsTextWithDefaultsForAnythingMissing) {
  platform::registry::testing::TempRoot root;
  platform::registry::SettingsStore store(root.path());
  const std::string key = "Software\\Tarnwood\\Orin\\1.0";
  store.setText(Hive::LocalMachine, key, "Fits", std::string(1023, 'f'));
  store.setText(Hive::LocalMachine, key, "TooLong", std::string(1024, 'l'));
  store.setNumber(Hive::LocalMachine, key, "One", 1);
  store.setNumber(Hive::LocalMachine, key, "Zero", 0);

  struct Case {
    const char* key;
    const char* name;
    std::string expected;
  };
  const Case cases[] = {
      {"Software\\Tarnwood\\Orin\\1.0", "Fits", std::string(1023, 'f')},
      {"Software\\Tarnwood\\Orin\\1.0", "TooLong", "def"},
      {"Software\\Tarnwood\\Orin\\1.0", "One", "\x01"},
      {"Software\\Tarnwood\\Orin\\1.0", "Zero", ""},
      {"Software\\Tarnwood\\Orin\\1.0", "Missing", "def"},
      {"Software\\Tarnwood\\Nowhere", "Fits", "def"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegistryAccess::GetValue(Hive::LocalMachine, c.key, c.name, "def"), c.expected) << c.name;
  }
}

TEST(RegistryAccessTest, KeysOpenForReadingAndErrorsCarryTheirNumbers) {
  platform::registry::testing::TempRoot root;
  RegistryAccess::CreateKey(Hive::LocalMachine, "Software\\Tarnwood\\Orin\\1.0\\Path");
  auto key = RegistryAccess::OpenKey(Hive::LocalMachine, "Software\\Tarnwood\\Orin\\1.0\\Path");
  EXPECT_EQ(key.access(), platform::registry::Access::Read);
  try {
    RegistryAccess::OpenKey(Hive::LocalMachine, "Software\\Tarnwood\\Missing");
    FAIL() << "opened a missing key";
  } catch (const ComponentError& e) {
    EXPECT_EQ(e.number(), 1000);
    EXPECT_EQ(e.description(), "Registry Key does not exist");
  }
  try {
    RegistryAccess::CreateKey(Hive::LocalMachine, "Software\\\\Bad");
    FAIL() << "created a bad key";
  } catch (const ComponentError& e) {
    EXPECT_EQ(e.number(), 1002);
  }
}

}  // namespace
}  // namespace orin::common
