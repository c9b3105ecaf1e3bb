#pragma once
// The machine status control: the state of the machines of the machine-control table from
// the machine status server as event 1, from StartNotify (one machine, or -1 for all) until
// StopNotify with its cookie or the control goes. Used on the user-interface thread.

#include <cstdint>

#include "platform/ui/Event.h"
#include "suite/clients/controls/shared/ControlSinks.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/machstat.capnp.h"

namespace suite::controls {

class DeckStatCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "DECKSTATCTL.DeckStatCtlCtrl.1";

  DeckStatCtl();

  std::int32_t StartNotify(std::int16_t machine);              // 2: the cookie
  void StopNotify(std::int16_t machine, std::int32_t cookie);  // 3

  struct Events {
    platform::ui::Event<std::int32_t, std::int16_t, std::int16_t, double>
        MachineStatus;  // cookie, machine, state, time
  } on;

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IMachStat> server_;
  NotifyObject<MachineNotice> sink_;
};

}  // namespace suite::controls
