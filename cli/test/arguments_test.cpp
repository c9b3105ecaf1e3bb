#include "cli/arguments.h"

#include <gtest/gtest.h>

namespace {

struct IntegerCase {
  const char* text;
  std::int64_t min, max;
  std::optional<std::int64_t> value;
};

TEST(ParseInteger, RefusesTextSignsTrailingCharactersAndWrapAround) {
  const IntegerCase cases[] = {
      {"0", 0, 10, 0},
      {"10", 0, 10, 10},
      {"11", 0, 10, std::nullopt},
      {"-1", 0, 10, std::nullopt},
      {"-1", -5, 10, -1},
      {"+1", 0, 10, std::nullopt},
      {"", 0, 10, std::nullopt},
      {"abc", 0, 10, std::nullopt},
      {"12abc", 0, 100, std::nullopt},
      {" 1", 0, 10, std::nullopt},
      {"0x10", 0, 100, std::nullopt},
      {"65535", 1, 65535, 65535},
      {"99999", 1, 65535, std::nullopt},
      {"4294967296", 0, 4294967295, std::nullopt},
      {"99999999999999999999999", 0, INT64_MAX, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::parseInteger(c.text, c.min, c.max), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
