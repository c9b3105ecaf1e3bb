#include "Orin/crvtabs32/tables/PathFinding.h"

namespace suite::crvtabs {

int PathFinding::GetPathInfo(path_info& info) const {
  const bool inputSide = info.InputSideGiven();
  if (!inputSide && !info.OutputSideGiven()) {
    return 0;
  }
  path_info work = info;
  if (sequential_.GetPathInfo(work) != 0) {
    if (nonSequential_.CheckPathInfo(work) == 0 ||
        (inputSide ? work.physicalInput == info.physicalInput : work.physicalOutput == info.physicalOutput)) {
      info = work;
      return 1;
    }
  }
  for (int i = 0; i < nonSequential_.GetNumElements(); ++i) {
    const std::uint16_t group = nonSequential_.GetGroupNumber(i);
    if (inputSide && nonSequential_.GetPhysicalInput(i) == info.physicalInput &&
        sequential_.GetOutputLevel(group) == info.destinationLevel) {
      info.physicalOutput = nonSequential_.GetPhysicalOutput(i);
      info.sourceLevel = sequential_.GetInputLevel(group);
    } else if (!inputSide && nonSequential_.GetPhysicalOutput(i) == info.physicalOutput &&
               sequential_.GetInputLevel(group) == info.sourceLevel) {
      info.physicalInput = nonSequential_.GetPhysicalInput(i);
      info.destinationLevel = sequential_.GetOutputLevel(group);
    } else {
      continue;
    }
    info.group = group;
    info.line = nonSequential_.GetLineNumber(i);
    return 1;
  }
  return 0;
}

}  // namespace suite::crvtabs
