#include "RouterControl/routing/observers/switchObserver.h"

#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/util/scale.h"

namespace rc {

SwitchObserver::SwitchObserver(ControlledDevice* owner) : StatusObserver(ROUTINE), device(owner) {}

void SwitchObserver::Action() {
  if (debugFilterPasses(static_cast<std::uint32_t>(Severity::INFO) |
                        static_cast<std::uint32_t>(Component::AUTOMATION))) {
    exlogDebug("%s", {"Action"});
  }
  while (RouterStatusList* list = GetList()) {
    if (device != nullptr)
      device->SwitchNotification(*list);
    list->DoneWithList();
  }
}

void SwitchObserver::QualifyAction() {
  executionCost = Scale(45, 1275, 1, 200, static_cast<std::int16_t>(GetSwitchCount()));
}

}  // namespace rc
