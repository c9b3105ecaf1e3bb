#include "RouterControl/config/images/engine/configImage.h"

#include <cstring>

namespace rc {

void CopyName8(char* buf, const char* name) {
  std::memcpy(buf, name, 8);
  buf[8] = '\0';
}

bool SourcesValid(const ConfigData& image, const ConfigData& first, const ConfigData& second, bool verbose) {
  if (!first.AltIsValid() || !second.AltIsValid()) {
    if (verbose) {
      if (!first.AltIsValid()) rtos::shellPrintf("  %s image is invalid\n", first.GetImageName());
      if (!second.AltIsValid()) rtos::shellPrintf("  %s image is invalid\n", second.GetImageName());
    }
    return false;
  }
  if (verbose) {
    rtos::shellPrintf("  %s depends on %s & %s\n", image.GetImageName(), first.GetImageName(), second.GetImageName());
  }
  return true;
}

}  // namespace rc
