#pragma once
// A server's client of the active set's logical outputs (ISwitcherOutput).

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::links {

class SwitcherOutputClient : public AsyncLink<schema::ISwitcherOutput> {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component, and the same call of a client of the interface.
  static auto NumOutputs(Client& c) { return c.getNumOutputsRequest().send(); }
  auto NumOutputs() { return NumOutputs(client()); }
  static auto OutputName(Client& c, std::int16_t output) {
    auto r = c.getOutputNameRequest();
    r.setOutput(output);
    return r.send();
  }
  auto OutputName(std::int16_t output) { return OutputName(client(), output); }
};

}  // namespace suite::links
