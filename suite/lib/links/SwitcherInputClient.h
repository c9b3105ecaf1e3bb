#pragma once
// A server's client of the active set's logical inputs (ISwitcherInput).

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::links {

class SwitcherInputClient : public AsyncLink<schema::ISwitcherInput> {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component, and the same call of a client of the interface.
  static auto NumInputs(Client& c) { return c.getNumInputsRequest().send(); }
  auto NumInputs() { return NumInputs(client()); }
  static auto InputName(Client& c, std::int16_t input) {
    auto r = c.getInputNameRequest();
    r.setInput(input);
    return r.send();
  }
  auto InputName(std::int16_t input) { return InputName(client(), input); }
};

}  // namespace suite::links
