#pragma once
// A server's client of the active set's panels (IKPDDevices).

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::links {

class KpdDevicesClient : public AsyncLink<schema::IKPDDevices> {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component, and the same call of a client of the interface.
  static auto NumPanels(Client& c) { return c.getNumPanelsRequest().send(); }
  auto NumPanels() { return NumPanels(client()); }
  static auto PanelName(Client& c, std::uint16_t panel) {
    auto r = c.getPanelNameRequest();
    r.setPanel(panel);
    return r.send();
  }
  auto PanelName(std::uint16_t panel) { return PanelName(client(), panel); }
};

}  // namespace suite::links
