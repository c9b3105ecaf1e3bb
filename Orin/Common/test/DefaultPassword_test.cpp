#include "Orin/Common/settings/DefaultPassword.h"

#include <gtest/gtest.h>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::common {
namespace {

using platform::registry::Hive;
using platform::registry::SettingsStore;

TEST(DefaultPasswordTest, ShippedValueUntilTheProductKeyHoldsOne) {
  platform::registry::testing::TempRoot root;
  EXPECT_EQ(DefaultPassword(), "462051");
  EXPECT_FALSE(std::filesystem::exists(root.path() / "Config")) << "reading must not create the store";
  SettingsStore(root.path()).setText(Hive::LocalMachine, "SOFTWARE\\TARNWOOD\\CORVANE", "Default Password", "246810");
  EXPECT_EQ(DefaultPassword(), "246810");
  EXPECT_EQ(DefaultPassword(root.path()), "246810");
}

}  // namespace
}  // namespace orin::common
