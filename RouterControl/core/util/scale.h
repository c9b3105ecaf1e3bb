#pragma once

#include <cstdint>

namespace rc {

// Maps `x` linearly from inLow..inHigh onto outLow..outHigh, rounded to the nearest value;
// values outside the input range extrapolate. inLow must differ from inHigh. Inline: an actor
// asks it of its list's length as it is filed, with constant ranges.
inline int Scale(int outLow, int outHigh, int inLow, int inHigh, std::int16_t x) {
  return outLow + ((x - inLow) * (outHigh - outLow) + (inHigh - inLow) / 2) / (inHigh - inLow);
}

}  // namespace rc
