#include "Orin/crvtabs32/io/Settings.h"

#include <gtest/gtest.h>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"

namespace suite::crvtabs {
namespace {

using platform::registry::Hive;
using platform::registry::SettingsStore;

class SettingsTest : public ::testing::Test {
 protected:
  platform::registry::testing::TempRoot root_;
  Settings settings_;
};

TEST_F(SettingsTest, InstallRootIsTheInstallationRoot) {
  EXPECT_EQ(settings_.InstallRoot(), root_.path());
}

TEST_F(SettingsTest, DefaultPasswordIsTheShippedOneWithoutAStoreAndCreatesNone) {
  EXPECT_EQ(settings_.DefaultPassword(), "462051");
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "Config")) << "reading must not create the store";
}

TEST_F(SettingsTest, DefaultPasswordComesFromTheProductKey) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    std::string expected;
  };
  const Case cases[] = {
      {"no value under an existing key", std::nullopt, "462051"},
      {"an empty value", "", "462051"},
      {"a configured password", "135790", "135790"},
  };
  for (const auto& c : cases) {
    SettingsStore store(root_.path());
    store.deleteTree(Hive::LocalMachine, Settings::kProductKey);
    auto key = store.create(Hive::LocalMachine, Settings::kProductKey);
    if (c.stored)
      key.setText(Settings::kDefaultPasswordValue, *c.stored);
    EXPECT_EQ(settings_.DefaultPassword(), c.expected) << c.what;
  }
}

TEST_F(SettingsTest, ANumberStoredInPlaceOfThePasswordGivesTheShippedOne) {
  SettingsStore(root_.path()).setNumber(Hive::LocalMachine, Settings::kProductKey, Settings::kDefaultPasswordValue, 1);
  EXPECT_EQ(settings_.DefaultPassword(), "462051");
}

TEST_F(SettingsTest, TheBuiltInAccessorIsInUseUntilAnotherIsInstalled) {
  SettingsStore(root_.path()).setText(Hive::LocalMachine, "SOFTWARE\\TARNWOOD\\CORVANE", "Default Password", "246810");
  Settings::Use(nullptr);
  EXPECT_EQ(Settings::Current().DefaultPassword(), "246810");
  EXPECT_EQ(Settings::Current().InstallRoot(), root_.path());
}

}  // namespace
}  // namespace suite::crvtabs
