#pragma once
// The requests of the active set's panels (IKPDDevices).
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct KpdDevicesRequests {
  static auto NumPanels(schema::IKPDDevices::Client& c) { return c.getNumPanelsRequest().send(); }
  static auto PanelName(schema::IKPDDevices::Client& c, std::uint16_t panel) {
    auto r = c.getPanelNameRequest();
    r.setPanel(panel);
    return r.send();
  }
};

}  // namespace suite::requests
