#include "suite/clients/controls/matrixstatus/PhysicalStatusRequest.h"

namespace suite::controls {

std::int32_t AskPhysicalStatus(ServerLink<schema::IRouterStatus>& server, NotifyObject<RouterNotice>& sink,
                               std::int16_t output, std::int16_t level) {
  server.get();
  sink.make();
  std::int32_t cookie = 0;
  server.call(
      "Failed to request the physical status.",
      [&](auto& c) {
        auto r = c.requestPhysicalStatusRequest();
        r.setNotifyIface(sink.client());
        r.setOutput(static_cast<std::uint16_t>(output));
        r.setLevel(static_cast<std::uint16_t>(level));
        return r;
      },
      [&](auto& r) { cookie = r.getCookie(); });
  return cookie;
}

}  // namespace suite::controls
