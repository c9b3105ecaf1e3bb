#include "RouterControl/drivers/legacy/legacyRouterDriver.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/driverCommands.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

LegacyRouterDriver* LegacyRouterDriver::thisInstance = nullptr;

LegacyRouterDriver::LegacyRouterDriver()
    : takes(BoardConfig::Instance().GetSwitcherDescriptionImage(),
            BoardConfig::Instance().GetNetworkDescriptionImage()),
      description(BoardConfig::Instance().GetSwitcherDescriptionImage()),
      boardNumber(ConfigData::GetMyEquivalentBoardNumber()) {
  thisInstance = this;
}

LegacyRouterDriver::~LegacyRouterDriver() {
  if (thisInstance == this)
    thisInstance = nullptr;
}

void LegacyRouterDriver::DoSwitch(RCDataList& list) {
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  if (debug)
    rtos::shellPrintf("LegacyRouterDriver: list of %d\n", count);
  const auto theirs = [this](const RCData& entry) {
    return entry.GetResponse() == E_NOT_FOR_ME && description->GetMBoardNo(entry.GetLevel()) != boardNumber;
  };
  // Most lists hold no other board's take: they leave nothing to send, and take no lock.
  if (std::none_of(list.rcData, list.rcData + count, theirs))
    return;
  std::lock_guard lock(mutex);
  takes.Start(list.cpid);
  for (int i = 0; i < count; ++i) {
    const RCData& entry = list.rcData[i];
    if (!theirs(entry))
      continue;
    takes.Add({entry.GetLevel(), entry.GetInput(), entry.GetOutput(), list.cpid, 0, entry.GetPassword()});
    ++takesSent;
    if (debug) {
      rtos::shellPrintf("LegacyRouterDriver: take ll %d li %d lo %d\n", entry.GetLevel(), entry.GetInput(),
                        entry.GetOutput());
    }
  }
  takes.Send();
}

int LegacyRouterDriver::Show() const {
  rtos::shellPrintf("== LegacyRouterDriver ====================================\n");
  const LegacyTaskInt* link = LegacyTaskInt::Instance();
  rtos::shellPrintf("\ntakes sent = %lu\n", static_cast<unsigned long>(link ? link->SwitchesSent(false) : 0));
  return 0;
}

void LegacyRouterDriver::CommandsAdd() {
  using Driver = LegacyRouterDriver;
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("legacyRouterShow", "the legacy router driver: takes sent to legacy boards",
                    &drivercommands::Show<&Driver::Instance>);
  shell.addFunction("legacyRouterDebugOn", "trace the legacy router driver's takes",
                    &drivercommands::SetTrace<&Driver::Instance, &Driver::LegacyDebugOn>);
  shell.addFunction("legacyRouterDebugOff", "stop tracing the legacy router driver",
                    &drivercommands::SetTrace<&Driver::Instance, &Driver::LegacyDebugOff>);
}

}  // namespace rc
