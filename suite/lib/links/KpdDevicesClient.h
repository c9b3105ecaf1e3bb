#pragma once
// A server's client of the active set's panels (IKPDDevices).

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/KpdDevicesRequests.h"

namespace suite::links {

class KpdDevicesClient : public AsyncLink<schema::IKPDDevices>, public requests::KpdDevicesRequests {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (KpdDevicesRequests::Name(client, ...)).
  using KpdDevicesRequests::NumPanels;
  using KpdDevicesRequests::PanelName;
  auto NumPanels() { return NumPanels(client()).send(); }
  auto PanelName(std::uint16_t panel) { return PanelName(client(), panel).send(); }
};

}  // namespace suite::links
