#include "RouterControl/core/util/randomInteger.h"

#include "RouterControl/core/coreServices.h"

namespace rc {

namespace {
constexpr std::uint32_t kM = 100000000;
constexpr std::uint32_t kM1 = 10000;
}  // namespace

RandomInteger::RandomInteger() {
  Seed(static_cast<std::uint32_t>(coreServices().calendarSeconds()));
}

void RandomInteger::Seed(std::uint32_t seed) {
  a_[0] = seed;
  for (std::size_t j = 1; j < a_.size(); ++j) a_[j] = (Mult(a_[j - 1], 31) + 1) % kM;
  index_ = 55;
}

std::uint32_t RandomInteger::UInt32(std::uint32_t range) {
  index_ = static_cast<std::uint16_t>((index_ + 1) % 55);
  a_[index_] = (a_[(index_ + 23) % 55] + a_[(index_ + 54) % 55]) % kM;
  return ((a_[index_] / kM1) * range) / kM1;
}

std::uint32_t RandomInteger::Mult(std::uint32_t p, std::uint32_t q) {
  const std::uint32_t p1 = p / kM1, p0 = p % kM1;
  const std::uint32_t q1 = q / kM1, q0 = q % kM1;
  return (((p0 * q1 + p1 * q0) % kM1) * kM1 + p0 * q0) % kM;
}

}  // namespace rc
