#include "RouterControl/routing/resolvers/tieLineResolver.h"

#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/paths/pathManager.h"

namespace rc {

TieLineResolver::TieLineResolver() : pathManager(PathManager::Instance()) {}

int TieLineResolver::GetMoreSwitches(RouterSwitchList& list) {
  pathManager->PathAllocate(static_cast<RCDataList&>(list));
  return 0;
}

void TieLineResolver::Show() {
  rtos::shellPrintf("\nTieLine Resolver ---------------------\n");
}

}  // namespace rc
