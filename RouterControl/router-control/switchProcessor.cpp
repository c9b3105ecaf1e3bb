#include "RouterControl/router-control/switchProcessor.h"

namespace rc {

int SwitchProcessor::Initialize() {
  return 0;
}

}  // namespace rc
