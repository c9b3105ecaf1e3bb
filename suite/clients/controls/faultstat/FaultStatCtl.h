#pragma once
// The error status control: the control network's error reports from the error status
// server as event 1, from StartNotify until StopNotify with its cookie or the control goes.
// Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "platform/ui/Event.h"
#include "suite/clients/controls/shared/ControlSinks.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/errstat.capnp.h"

namespace suite::controls {

class FaultStatCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "FAULTSTATCTL.FaultStatCtlCtrl.1";

  FaultStatCtl();

  std::int32_t StartNotify();            // 1: the cookie
  void StopNotify(std::int32_t cookie);  // 2

  struct Events {
    // cookie, board, error mask, message size, message, time
    platform::ui::Event<std::int32_t, std::int16_t, std::int32_t, std::int16_t, const std::string&, double> ErrorStatus;
  } on;

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IErrStat> server_;
  NotifyObject<ErrorNotice> sink_;
};

}  // namespace suite::controls
