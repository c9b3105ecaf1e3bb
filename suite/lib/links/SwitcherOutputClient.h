#pragma once
// A server's client of the active set's logical outputs (ISwitcherOutput).

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/SwitcherOutputRequests.h"

namespace suite::links {

class SwitcherOutputClient : public AsyncLink<schema::ISwitcherOutput>, public requests::SwitcherOutputRequests {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (SwitcherOutputRequests::Name(client, ...)).
  using SwitcherOutputRequests::NumOutputs;
  using SwitcherOutputRequests::OutputName;
  auto NumOutputs() { return NumOutputs(client()).send(); }
  auto OutputName(std::int16_t output) { return OutputName(client(), output).send(); }
};

}  // namespace suite::links
