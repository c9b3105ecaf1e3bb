#include "Orin/crvtabs32/io/Names.h"

#include <gtest/gtest.h>

#include <string>

#include "Orin/crvtabs32/io/ByteOrder.h"
#include "Orin/crvtabs32/io/Error.h"

namespace suite::crvtabs {
namespace {

TEST(Names, CompareWithoutCaseOrSurroundingBlanks) {
  struct Case {
    std::string_view a;
    std::string_view b;
    int len;
    bool equal;
  };
  const Case cases[] = {
      {"  SW1   ", "sw1", 8, true},
      {"ABC", "abc  ", 8, true},
      {"  Abc", "ABC", 8, true},
      {"SW1", "SW2", 8, false},
      {"SW1", "anything", 0, true},
      {std::string_view("VIDEO\0xx", 8), "video", 8, true},  // a field cut at its NUL
      {"LONGNAME9", "LONGNAME", 8, true},                    // only 8 characters count
      {"LONGNAME9", "LONGNAME", -1, false},
      {"A B", "a b", 8, true},  // inner blanks are kept
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tstricmp(c.a, c.b, c.len) == 0, c.equal) << '"' << c.a << "\" \"" << c.b << "\" " << c.len;
  }
  EXPECT_LT(tstricmp("ABC", "abd", 8), 0);
  std::string blanks = "    ";
  tstrstrip(blanks);
  EXPECT_EQ(blanks, "");
  EXPECT_EQ(SetKey("level1.flg"), "LEVEL1");
}

TEST(ByteOrder, SwapsAndTheAssertionText) {
  EXPECT_EQ(s_swap(0x1234), 0x3412);
  EXPECT_EQ(l_swap(0x12345678), 0x78563412u);
  EXPECT_EQ(AssertionText("index < num_ele", "RawTable.cpp", "Mon Jan  5 10:00:00 2026", 42),
            "Condition (index < num_ele) failed in file RawTable.cpp(Mon Jan  5 10:00:00 2026) on line 42");
}

}  // namespace
}  // namespace suite::crvtabs
