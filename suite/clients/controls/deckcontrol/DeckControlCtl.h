#pragma once
// The machine-control control: links a panel to machines of the active set's
// machine-control table (numbered as DeckTableCtl numbers them), sends their transport
// commands, reads their time codes, and raises the status of its linked machines as event 1
// from StartNotify until StopNotify. A refusal raises the server's text at the call. Used
// on the user-interface thread.

#include <cstdint>

#include "platform/ui/Event.h"
#include "suite/clients/controls/shared/ControlSinks.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/deckcontrol.capnp.h"

namespace suite::controls {

struct DeckTimeCode {
  std::int16_t hours = 0, minutes = 0, seconds = 0, frames = 0, extra = 0;
};

class DeckControlCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "DECKCONTROLCTL.DeckControlCtlCtrl.1";

  DeckControlCtl();

  std::int32_t StartNotify();                                                    // 1: the cookie
  void StopNotify(std::int32_t cookie);                                          // 2
  void Link(std::int16_t machine);                                               // 3
  void Release(std::int16_t machine);                                            // 4
  void Command(std::int16_t machine, std::int16_t command, std::int32_t param);  // 5
  DeckTimeCode GetTimeCode(std::int16_t machine);                                // 6

  struct Events {
    // 1: cookie, machine, four values, kind, time, 0.
    platform::ui::Event<std::int32_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                        std::int16_t, double, std::int32_t>
        Status;
  } on;

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IDeckControl> server_;
  NotifyObject<DeckNotice> sink_;
};

}  // namespace suite::controls
