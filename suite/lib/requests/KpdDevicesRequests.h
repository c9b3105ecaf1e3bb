#pragma once
// The requests of the active set's panels (IKPDDevices).
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct KpdDevicesRequests {
  static auto NumPanels(schema::IKPDDevices::Client& c) { return c.getNumPanelsRequest(); }
  static auto PanelName(schema::IKPDDevices::Client& c, std::uint16_t panel) {
    auto r = c.getPanelNameRequest();
    r.setPanel(panel);
    return r;
  }
};

}  // namespace suite::requests
