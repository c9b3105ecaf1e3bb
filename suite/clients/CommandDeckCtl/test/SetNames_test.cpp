// The set list as the server answers it: names at their offsets, and answers that do not hold
// their names.
#include "suite/clients/CommandDeckCtl/SetNames.h"

#include <gtest/gtest.h>

namespace suite::commanddeckctl {
namespace {

TEST(SetNames, NamesAtTheirOffsetsAndMalformedAnswers) {
  const std::string buffer("SAMPLE\0B\0STUDIO\0\0", 17);
  const std::vector<std::uint8_t> names(buffer.begin(), buffer.end());
  struct Case {
    std::uint16_t count;
    std::vector<std::uint16_t> offsets;
    std::vector<std::uint8_t> names;
    std::optional<std::vector<std::string>> expected;
  };
  const Case cases[] = {
      {0, {}, {}, std::vector<std::string>{}},
      {3, {0, 7, 9}, names, std::vector<std::string>{"SAMPLE", "B", "STUDIO"}},
      {2, {9, 0}, names, std::vector<std::string>{"STUDIO", "SAMPLE"}},
      {3, {0, 7}, names, std::nullopt},    // fewer offsets than names
      {1, {17}, names, std::nullopt},      // outside the buffer
      {1, {0}, {'A', 'B'}, std::nullopt},  // no NUL
  };
  for (const auto& c : cases) EXPECT_EQ(SplitSetNames(c.count, c.offsets, c.names), c.expected);
}

}  // namespace
}  // namespace suite::commanddeckctl
