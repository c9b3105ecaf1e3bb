#pragma once
// The router status server's physical-status request as the router status controls send it:
// the boards are asked for the status of a physical output on a level, and the answer comes
// to the control's sink. A failed call raises the server's text (ServerLink). Used on the
// user-interface thread.

#include <cstdint>

#include "suite/clients/controls/shared/ControlSinks.h"
#include "suite/clients/controls/shared/ServerLink.h"
#include "suite/schema/routerstat.capnp.h"

namespace suite::controls {

// Returns the server's cookie of the request, which its answer carries.
std::int32_t AskPhysicalStatus(ServerLink<schema::IRouterStatus>& server, NotifyObject<RouterNotice>& sink,
                               std::int16_t output, std::int16_t level);

}  // namespace suite::controls
