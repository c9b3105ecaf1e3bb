#pragma once
// The physical status control: asks the router status server for the physical status of
// one physical output on one level and raises the answer as event 1 with the request's
// id. Only the latest request's answer is raised; answers to earlier ones are dropped. No
// event comes when no answer comes (the caller's own wait is bounded). Used on the
// user-interface thread.

#include <cstdint>
#include <optional>

#include "platform/ui/Event.h"
#include "suite/clients/controls/shared/ControlSinks.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/routerstat.capnp.h"

namespace suite::controls {

class MatrixPhysStatusCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "MATRIXPHYSSTATUSCTL.MatrixPhysStatusCtlCtrl.1";

  MatrixPhysStatusCtl();

  // DISPID 1: starts a query; its id (counted from 1 by this control).
  std::int32_t RequestStatus(std::int16_t output, std::int16_t level);

  struct Events {
    // request id, physical output, physical input, level, flags, panel, response code, time
    platform::ui::Event<std::int32_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                        std::int16_t, double>
        PhysicalStatus;
  } on;

  clientkit::Dispatch dispatch() override;

 private:
  void raise(const RouterNotice& n);

  clientkit::ServerLink<schema::IRouterStatus> server_;
  NotifyObject<RouterNotice> sink_;
  std::int32_t lastId_ = 0;
  // The server's cookie of the latest request still unanswered. Any value is a cookie: a
  // server's first subscription has cookie 0.
  std::optional<std::int32_t> latestCookie_;
};

}  // namespace suite::controls
