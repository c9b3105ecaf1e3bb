#include "suite/servers/TKSServer/ServerInfo.h"

#include <gtest/gtest.h>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/TKSServer/ServerTable.h"

namespace suite::tksserver {
namespace {

using platform::registry::Bytes;
using platform::registry::Hive;

TEST(ServerInfo, KernelReleaseGivesTheVersionNumbers) {
  struct Case {
    const char* release;
    std::int64_t major, minor, build;
  } cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.153", 5, 15, 153},
      {"4.19.70000", 4, 19, 70000},  // beyond 16 bits: the member answers the overflow error
      {"6", 6, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto v = OsVersionFromRelease(c.release);
    EXPECT_EQ(v.platform, 2) << c.release;
    EXPECT_EQ(v.major, c.major) << c.release;
    EXPECT_EQ(v.minor, c.minor) << c.release;
    EXPECT_EQ(v.build, c.build) << c.release;
  }
}

TEST(ServerInfo, TableAnswersInvalidServerOutsideItsRows) {
  EXPECT_EQ(GetTKSServerName(3), "CommandDeck");
  EXPECT_EQ(GetTKSServerGUID(15), ids::kKeypadConsole.text());
  for (int idx : {-1, 16, 32767}) {
    EXPECT_EQ(GetTKSServerName(idx), "Invalid Server");
    EXPECT_EQ(GetTKSServerGUID(idx), "Invalid Server");
    EXPECT_EQ(RowStatus(idx, false), -1);
  }
}

TEST(ServerInfo, RegistryReadsByKind) {
  platform::registry::testing::TempRoot root;
  platform::registry::SettingsStore store;
  const std::string key = "SOFTWARE\\Test";
  auto k = store.create(Hive::LocalMachine, key);
  k.setText("text", "Set A");
  k.setText("long", std::string(1100, 'x'));
  k.setNumber("number", 0x00434241);
  k.setValue("bytes", Bytes{1, 2, 3});
  k.setValue("none", Bytes{});
  const RegistryResult fallback = std::string("default");
  auto read = [&](const char* name, int kind) {
    return ReadRegistryValue(Hive::LocalMachine, key, name, kind, fallback);
  };
  EXPECT_EQ(std::get<std::string>(read("text", 1)), "Set A");
  EXPECT_EQ(std::get<std::string>(read("long", 1)), "default");
  EXPECT_EQ(std::get<std::string>(read("missing", 1)), "default");
  // A number read as text gives its first three bytes.
  EXPECT_EQ(std::get<std::string>(read("number", 1)), "ABC");
  EXPECT_THROW(read("none", 1), RegistryReadError);
  EXPECT_EQ(std::get<Bytes>(read("bytes", 3)), (Bytes{1, 2, 3}));
  EXPECT_EQ(std::get<std::int32_t>(read("number", 4)), 0x00434241);
  EXPECT_EQ(std::get<std::string>(read("text", 4)), "default");  // 6 bytes do not fit 4
  EXPECT_EQ(std::get<std::string>(read("text", 2)), "default");
  EXPECT_EQ(std::get<std::string>(ReadRegistryValue(Hive::LocalMachine, "SOFTWARE\\Nothing", "", 1, fallback)),
            "default");
}

}  // namespace
}  // namespace suite::tksserver
