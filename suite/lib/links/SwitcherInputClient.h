#pragma once
// A server's client of the active set's logical inputs (ISwitcherInput).

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/SwitcherInputRequests.h"

namespace suite::links {

class SwitcherInputClient : public AsyncLink<schema::ISwitcherInput>, public requests::SwitcherInputRequests {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (SwitcherInputRequests::Name(client, ...)).
  using SwitcherInputRequests::InputName;
  using SwitcherInputRequests::NumInputs;
  auto NumInputs() { return NumInputs(client()).send(); }
  auto InputName(std::int16_t input) { return InputName(client(), input).send(); }
};

}  // namespace suite::links
