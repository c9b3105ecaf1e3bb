#include "Orin/crvtabs32/io/BitVector.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/Error.h"

namespace suite::crvtabs {
namespace {

TEST(BitVector, BitsCountFromTheLeastSignificantBitOfEachByte) {
  BitVector bits(9);
  EXPECT_EQ(bits.bytes().size(), 2u);
  bits.set(8, true);
  EXPECT_EQ(bits.bytes()[1], 0x01);
  EXPECT_EQ(bits.toggle(3), 1);
  EXPECT_EQ(bits.bytes()[0], 0x08);
}

TEST(BitVector, ResizeKeepsTheBytesThatFit) {
  const std::uint8_t bytes[] = {0xA5, 0x5A};
  BitVector shrink{std::span<const std::uint8_t>(bytes)};
  shrink.resize(4);
  ASSERT_EQ(shrink.bytes().size(), 1u);
  EXPECT_EQ(shrink.bytes()[0], 0xA5);
  shrink.resize(16);
  EXPECT_EQ(shrink.bytes()[1], 0x00);
}

TEST(BitVector, CombinesVectorsOfOneSizeOnly) {
  const std::uint8_t a[] = {0xF0}, b[] = {0x3C};
  const BitVector x{std::span<const std::uint8_t>(a)}, y{std::span<const std::uint8_t>(b)};
  EXPECT_EQ((x & y).bytes()[0], 0x30);
  EXPECT_EQ((x | y).bytes()[0], 0xFC);
  EXPECT_EQ((x ^ y).bytes()[0], 0xCC);
  try {
    (void)(x & BitVector(16));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Condition (size == v.size) failed", 0), 0u);
  }
}

}  // namespace
}  // namespace suite::crvtabs
