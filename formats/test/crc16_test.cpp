#include "formats/crc16.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Case {
  std::string_view input;
  std::uint16_t crc;
};

// Published check values of CRC-16/MODBUS.
constexpr Case kCases[] = {
    {"", 0xFFFF},
    {"123456789", 0x4B37},
    {"abc", 0x5749},
};

TEST(Crc16, PublishedCheckValues) {
  for (const auto& c : kCases) {
    EXPECT_EQ(formats::crc16(c.input.data(), c.input.size()), c.crc) << '"' << c.input << '"';
  }
}

TEST(Crc16, RunningValueContinuesAcrossPieces) {
  const std::string_view digits = "123456789";
  auto crc = formats::crc16Update(formats::kCrc16Start, digits.data(), 4);
  crc = formats::crc16Update(crc, digits.data() + 4, digits.size() - 4);
  EXPECT_EQ(crc, 0x4B37);
}

}  // namespace
