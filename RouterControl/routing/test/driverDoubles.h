#pragma once
// Drivers for the routing engine's tests, known to the engine only as RouterDriver: a
// crosspoint bus that makes each accepted switch of a list in the simulated matrix at once and
// completes the list at the next status pass, and a driver that takes nothing, for the levels
// of routers outside the frame. Neither keeps a status of its own: the status table is the
// test's.

#include <algorithm>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/routerDriver.h"

namespace rc::test {

class MatrixDriver : public RouterDriver {
 public:
  static RouterDriver* Make() { return new MatrixDriver; }

  // The entries that are this board's crosspoints are made; a list with an accepted entry
  // waits for the status pass, one without goes on at once, as the crosspoint bus passes it.
  void DoSwitch(RCDataList& list) override {
    recentlySwitched = true;
    list.Done(MakeCrosspoints(list) ? RCDataList::LIST_OK : RCDataList::LIST_EXCEPTION);
  }
  void DoRefreshSwitch(RCDataList& list) override { DoSwitch(list); }
  void GetStatus() override {
    SwitchListQueue* queue = RouterControlBase::GetStatusQueue();
    while (RCDataList* head = queue->Current()) {
      head->Done(RCDataList::LIST_OK);
      queue->Next();
    }
  }
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}

 private:
  // Makes the crosspoints of the list; whether it has an entry the resolvers accepted.
  static bool MakeCrosspoints(const RCDataList& list) {
    const SwitcherDescriptionImage* description = BoardConfig::Instance().GetSwitcherDescriptionImage();
    bsp::KxHardware& hardware = bsp::KxHardware::Instance();
    bool accepted = false;
    const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
    for (int i = 0; i < count; ++i) {
      const RCData& entry = list.rcData[i];
      if (entry.GetResponse() != E_OK)
        continue;
      accepted = true;
      if (description->RemoteDriver(entry.GetLevel()) ||
          StatusFactory::GetStatus()->GetStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput()) == nullptr) {
        continue;  // another driver's router, or another board's
      }
      hardware.Matrix().Execute(hardware.FrameCount(), 0, entry.GetPhysicalOutput(), entry.GetPhysicalLevel(),
                                entry.GetPhysicalInput());
    }
    return accepted;
  }
};

class IdleDriver : public RouterDriver {
 public:
  static RouterDriver* Make() { return new IdleDriver; }
  void DoSwitch(RCDataList&) override {}
  void DoRefreshSwitch(RCDataList&) override {}
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}
};

}  // namespace rc::test
