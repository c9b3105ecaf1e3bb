#include "Orin/crvtabs32/tables/PathData.h"

namespace suite::crvtabs {
namespace {

// `value` in [first, first + count), without overflow past 65535.
bool inRange(std::uint16_t value, std::uint16_t first, std::uint16_t count) {
  return value >= first && static_cast<unsigned>(value - first) < count;
}

}  // namespace

int PathData::GetPathInfo(path_info& info) const {
  const bool inputSide = info.InputSideGiven();
  if (!inputSide && !info.OutputSideGiven()) {
    return 0;
  }
  for (int g = 0; g < GetNumElements(); ++g) {
    if (inputSide) {
      if (GetOutputLevel(g) == info.destinationLevel && inRange(info.physicalInput, GetPhysicalInput(g), GetCount(g))) {
        info.group = static_cast<std::uint16_t>(g);
        info.line = static_cast<std::uint16_t>(info.physicalInput - GetPhysicalInput(g));
        info.physicalOutput = static_cast<std::uint16_t>(GetPhysicalOutput(g) + info.line);
        info.sourceLevel = GetInputLevel(g);
        return 1;
      }
    } else if (GetInputLevel(g) == info.sourceLevel &&
               inRange(info.physicalOutput, GetPhysicalOutput(g), GetCount(g))) {
      info.group = static_cast<std::uint16_t>(g);
      info.line = static_cast<std::uint16_t>(info.physicalOutput - GetPhysicalOutput(g));
      info.physicalInput = static_cast<std::uint16_t>(GetPhysicalInput(g) + info.line);
      info.destinationLevel = GetOutputLevel(g);
      return 1;
    }
  }
  return 0;
}

}  // namespace suite::crvtabs
