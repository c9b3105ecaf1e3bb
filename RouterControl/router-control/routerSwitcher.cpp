#include "RouterControl/router-control/routerSwitcher.h"

namespace rc {

int RouterSwitcher::Initialize() {
  return 0;
}

}  // namespace rc
