#include "RouterControl/routing/resolvers/virtualResolver.h"

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/translation/switchTranslator.h"

namespace rc {

bool VirtualResolver::constructed = false;

VirtualResolver::VirtualResolver() : manager(VirtualInputManager::Instance()) {
  constructed = true;
}

VirtualResolver::~VirtualResolver() {
  constructed = false;
}

int VirtualResolver::GetMoreSwitches(RouterSwitchList& switches) {
  auto& list = static_cast<RCDataList&>(switches);
  const int n = list.listCount;
  for (int i = 0; i < n; ++i) {
    RCData& e = list.rcData[i];
    if (e.GetResponse() != E_OK)
      continue;
    const std::uint16_t level = e.GetPhysicalLevel(), output = e.GetPhysicalOutput();
    if ((e.GetInput() & 0x8000) != 0) {
      if (manager->SlaveOutput(level, e.GetPhysicalInput(), output) == 0) {
        const Status::PhysicalStatusStruct* top = status->GetStatus(level, manager->GetTopMaster(level, output));
        if (top != nullptr)
          e.SetPhysicalInput(static_cast<std::uint16_t>(top->input));
        e.SetVirtualInput(manager->GetMaster(level, output));
        e.SetStatus(0);
      } else {
        e.SetResponse(E_VIRTUAL_ERR);
        list.ErrorResponse();
      }
    } else if (manager->OutputIsSlaved(level, output)) {
      (void)manager->UnslaveOutput(level, output);  // it is slaved, so this cannot fail
    }
  }
  for (int i = 0; i < list.listCount; ++i) {
    const RCData master = list.rcData[i];
    const std::uint16_t level = master.GetPhysicalLevel(), output = master.GetPhysicalOutput();
    if (!manager->OutputIsMaster(level, output))
      continue;
    const VirtualInputManager::SlaveRecord* slaves = manager->GetSlaveArray(level, output);
    for (int s = 0; s < slaves->count; ++s) {
      if (list.listCount >= RCDataList::kMaxEntries) {
        bsp::kx7000DiagDisplayPost(31);
        logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 31);
        break;
      }
      RCData& added = list.rcData[list.listCount];
      added = RCData{};
      added.SetStatus(0);
      added.SetPhysicalLevel(level);
      added.SetPhysicalInput(master.GetPhysicalInput());
      added.SetVirtualInput(manager->GetMaster(level, slaves->slave[s]));
      added.SetPhysicalOutput(slaves->slave[s]);
      // A slave with no logical terms is left with E_INVALID as its response: that is all the
      // result would tell.
      (void)SwitchTranslator(*routerImage).TranslatePhysicalStatus(added);
      added.SetInput(static_cast<std::uint16_t>(master.GetOutput() | 0x8000));
      ++list.listCount;
    }
  }
  ReserveSwitches(switches, n);
  return 0;
}

}  // namespace rc
