#include "suite/lib/ids/IdTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace suite::ids {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

TEST(IdTable, HoldsEachIdOnceAndFindsItInAnyLetterCase) {
  std::set<std::string> seen;
  for (const auto& e : kIdTable) {
    const std::string capitals = e.id->capitals();
    EXPECT_TRUE(seen.insert(capitals).second) << e.name << " " << e.id->text() << " is in the table twice";
    EXPECT_EQ(lower(capitals), lower(e.id->text())) << e.name;
    for (const std::string& spelt : {std::string(e.id->text()), capitals, lower(capitals)}) {
      auto found = FindId(spelt);
      ASSERT_TRUE(found) << spelt;
      EXPECT_EQ(found->id, e.id) << spelt;
    }
    // Only what a program registers names the program.
    if (e.kind == Kind::Interface) {
      EXPECT_TRUE(e.registeredBy.empty()) << e.name;
    }
  }
}

TEST(IdTable, KeepsTheClassTableSpellingAndGivesCapitals) {
  // The console and the setup tools write the third group of these ids in small letters.
  EXPECT_STREQ(kMachineControlConsole.text(), "{873619B4-B51F-11d1-BF81-0060083188E7}");
  EXPECT_STREQ(kMachineControlConsole.capitals(), "{873619B4-B51F-11D1-BF81-0060083188E7}");
  EXPECT_STREQ(kRouterStatusConsole.text(), kRouterStatusConsole.capitals());
}

TEST(IdTable, FindsNothingForAnIdItDoesNotHold) {
  for (const char* id : {"{00000000-0000-0000-0000-000000000001}", "", "{873619B4-B51F-11d1-BF81-0060083188E7",
                         "873619B4-B51F-11d1-BF81-0060083188E7", "{873619B4-B51F-11d1-BF81-0060083188E7}x"})
    EXPECT_FALSE(FindId(id)) << id;
}

}  // namespace
}  // namespace suite::ids
