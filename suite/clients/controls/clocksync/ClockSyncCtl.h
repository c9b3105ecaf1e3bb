#pragma once
// The time synchronisation control: member 4 starts a session of the time-synchronisation
// server, which keeps the active set's boards' clocks in step for as long as the control
// exists. Used on the user-interface thread.

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/clocksync.capnp.h"

namespace suite::controls {

class ClockSyncCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "CLOCKSYNCCTL.ClockSyncCtlCtrl.1";

  ClockSyncCtl();
  void StartSync();  // 4

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IClockSync> server_;
};

}  // namespace suite::controls
