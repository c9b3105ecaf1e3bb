#include "RouterControl/core/util/scale.h"

namespace rc {

int Scale(int outLow, int outHigh, int inLow, int inHigh, std::int16_t x) {
  return outLow + ((x - inLow) * (outHigh - outLow) + (inHigh - inLow) / 2) / (inHigh - inLow);
}

}  // namespace rc
