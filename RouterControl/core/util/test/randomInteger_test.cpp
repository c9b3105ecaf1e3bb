#include "RouterControl/core/util/randomInteger.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomInteger, MultIsTheProductModulo1e8) {
  struct Case {
    std::uint32_t p, q, product;
  };
  const Case cases[] = {
      {10000000, 10, 0},
      {10001, 10001, 20001},
      {99999999, 99999999, 1},  // (10^8 − 1)^2 mod 10^8
      {0, 31, 0},
      {1, 31, 31},
      {32, 31, 992},  // the seed chain from 0: 1, 32, 993
      {12345678, 87654321, static_cast<std::uint32_t>((12345678ull * 87654321ull) % 100000000ull)},
  };
  for (const Case& c : cases) EXPECT_EQ(rc::RandomInteger::Mult(c.p, c.q), c.product) << c.p << " x " << c.q;
}

TEST(RandomInteger, SameSeedSameSequenceWithinRange) {
  rc::RandomInteger first, second;
  first.Seed(1234);
  second.Seed(1234);
  bool differs = false;
  std::uint32_t previous = first.UInt32(1000);
  EXPECT_EQ(second.UInt32(1000), previous);
  for (int i = 0; i < 500; ++i) {
    const std::uint32_t value = first.UInt32(1000);
    EXPECT_EQ(second.UInt32(1000), value);
    EXPECT_LT(value, 1000u);
    differs |= value != previous;
  }
  EXPECT_TRUE(differs);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(first.UInt32(1), 0u);
}

}  // namespace
