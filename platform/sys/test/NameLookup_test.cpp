#include "platform/sys/NameLookup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/sys/test/TempFolder.h"

namespace platform::sys {
namespace {

TEST(NameLookup, PlainNamesAreSingleNamesWithinTheirFolder) {
  struct Case {
    std::string_view name;
    bool plain;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"STUDIO", true}, {"sw_descr", true}, {".hidden", true}, {"...", true},   {"", false},     {".", false},
      {"..", false},    {"../x", false},    {"a/b", false},    {"a\\b", false}, {"/etc", false}, {"a\0b"sv, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPlainName(c.name), c.plain) << c.name;
}

TEST(NameLookup, FindsNamesIgnoringCaseExactFirstThenInByteOrder) {
  testing::TempFolder dir;
  for (const char* name : {"Config", "CONFIG", "sw_descr", "Active"})
    std::filesystem::create_directories(dir.path() / name);
  struct Case {
    const char* name;
    const char* expected;  // nullptr: not found
  };
  const Case cases[] = {
      {"Config", "Config"}, {"config", "CONFIG"}, {"SW_DESCR", "sw_descr"},
      {"active", "Active"}, {"missing", nullptr}, {"Activ", nullptr},
  };
  for (const auto& c : cases) {
    auto found = findIgnoringCase(dir.path(), c.name);
    if (c.expected) {
      EXPECT_EQ(found, dir.path() / c.expected) << c.name;
      EXPECT_EQ(resolveIgnoringCase(dir.path(), c.name), dir.path() / c.expected) << c.name;
    } else {
      EXPECT_EQ(found, std::nullopt) << c.name;
      EXPECT_EQ(resolveIgnoringCase(dir.path(), c.name), dir.path() / c.name) << c.name;
    }
  }
  EXPECT_EQ(findIgnoringCase(dir.path() / "absent", "x"), std::nullopt) << "an unreadable folder finds nothing";
  // The same answers from one listing of the folder.
  const auto names = listNames(dir.path());
  EXPECT_EQ(names, (std::vector<std::string>{"Active", "CONFIG", "Config", "sw_descr"}));
  for (const auto& c : cases) {
    auto found = findIgnoringCase(names, c.name);
    if (c.expected)
      EXPECT_EQ(found, std::optional<std::string>(c.expected)) << c.name;
    else
      EXPECT_EQ(found, std::nullopt) << c.name;
  }
  EXPECT_TRUE(listNames(dir.path() / "absent").empty());
}

TEST(NameLookup, FindsAPathUnderWhicheverMatchingFolderHoldsTheRest) {
  testing::TempFolder dir;
  std::filesystem::create_directories(dir.path() / "bin");
  std::filesystem::create_directories(dir.path() / "BIN");
  std::ofstream(dir.path() / "BIN" / "CORVANE.INI") << "x";
  EXPECT_EQ(findPathIgnoringCase(dir.path(), {"bin", "corvane.ini"}), dir.path() / "BIN" / "CORVANE.INI");
  std::ofstream(dir.path() / "bin" / "corvane.ini") << "x";
  EXPECT_EQ(findPathIgnoringCase(dir.path(), {"bin", "corvane.ini"}), dir.path() / "bin" / "corvane.ini");
  EXPECT_EQ(findPathIgnoringCase(dir.path(), {"bin", "none"}), std::nullopt);
  EXPECT_EQ(findPathIgnoringCase(dir.path(), {}), dir.path());
}

}  // namespace
}  // namespace platform::sys
