#include "RouterControl/drivers/legacy/legacyObserver.h"

#include <algorithm>

#include "RouterControl/core/util/scale.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"

namespace rc {

LegacyObserver::LegacyObserver(LegacyBkgd& background) : StatusObserver(ROUTINE), background(background) {
  SetName("LegacyBkgd");
}

void LegacyObserver::QualifyAction() {
  const int records = std::clamp<int>(GetSwitchCount(), 1, 0x7FFF);
  cost = static_cast<std::uint32_t>(Scale(100, 800, 1, 200, static_cast<std::int16_t>(records)));
}

void LegacyObserver::Action() {
  while (RouterStatusList* list = GetList()) {
    background.SendStatusChanged(*list);
    list->DoneWithList();
  }
}

}  // namespace rc
