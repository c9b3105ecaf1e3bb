#pragma once
// A pseudo-random integer generator: additive, with lags 24 and 55, on residues modulo 10^8.
// One object must not be used by two tasks at once.

#include <array>
#include <cstdint>

namespace rc {

class RandomInteger {
 public:
  // Seeded with the board's calendar time in seconds.
  RandomInteger();

  void Seed(std::uint32_t seed);
  // A value from 0 to range − 1.
  std::uint32_t UInt32(std::uint32_t range);
  // p × q modulo 10^8, without overflow for p and q below 10^8.
  static std::uint32_t Mult(std::uint32_t p, std::uint32_t q);

 private:
  std::array<std::uint32_t, 55> a_{};
  std::uint16_t index_ = 0;
};

}  // namespace rc
