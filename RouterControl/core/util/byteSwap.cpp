#include "RouterControl/core/util/byteSwap.h"

#include <algorithm>
#include <cstdint>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/log/events/eventWord.h"
#include "RouterControl/core/log/events/exlogLib.h"

namespace rc {

namespace {

template <int N>
void Reverse(void* value) {
  auto* bytes = static_cast<std::uint8_t*>(value);
  std::reverse(bytes, bytes + N);
}

constexpr std::uint32_t Mask(Severity severity) {
  return static_cast<std::uint32_t>(severity) | static_cast<std::uint32_t>(Component::CONFIG);
}

}  // namespace

const ByteSwap::Function ByteSwap::Swap[9] = {&BadSwap, &Swap1,   &Swap2,   &BadSwap, &Swap4,
                                              &BadSwap, &BadSwap, &BadSwap, &Swap8};

void ByteSwap::BadSwap(void* /*value*/) {
  if (debugFilterPasses(Mask(Severity::FATAL)))
    exlogDebug("Bad swap call");
  assertionFailed("Bad swap call");
}

void ByteSwap::Swap1(void* /*value*/) {
  if (debugFilterPasses(Mask(Severity::WARN)))
    exlogDebug("Warning: Don't need to swap a single byte!");
}

void ByteSwap::Swap2(void* value) {
  Reverse<2>(value);
}
void ByteSwap::Swap4(void* value) {
  Reverse<4>(value);
}
void ByteSwap::Swap8(void* value) {
  Reverse<8>(value);
}

}  // namespace rc
