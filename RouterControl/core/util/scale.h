#pragma once

#include <cstdint>

namespace rc {

// Maps `x` linearly from inLow..inHigh onto outLow..outHigh, rounded to the nearest value;
// values outside the input range extrapolate. inLow must differ from inHigh.
int Scale(int outLow, int outHigh, int inLow, int inHigh, std::int16_t x);

}  // namespace rc
