#include "RouterControl/drivers/legacy/legacyObserver.h"

#include <algorithm>

#include "RouterControl/core/util/scale.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

LegacyObserver::LegacyObserver(LegacyBkgd& background) : StatusObserver(ROUTINE), background(background) {
  SetName("LegacyBkgd");
}

void LegacyObserver::QualifyAction() {
  const int records = std::clamp<int>(GetSwitchCount(), 1, 0x7FFF);
  cost = static_cast<std::uint32_t>(Scale(100, 800, 1, 200, static_cast<std::int16_t>(records)));
}

void LegacyObserver::Action() {
  // What the lists' outcome is answered or sent from reads the status table: under its entries
  // lock, taken before the observer's own. Every observer of lists is scheduled each period
  // that finished a list, its own or not: one with none queued takes neither lock.
  if (!HasLists())
    return;
  rtos::LockGuard entries(Status::EntriesLock());
  while (RouterStatusList* list = GetList()) {
    background.SendStatusChanged(*list);
    list->DoneWithList();
  }
}

}  // namespace rc
