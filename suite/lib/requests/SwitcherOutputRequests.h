#pragma once
// The requests of the active set's logical outputs (ISwitcherOutput).
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct SwitcherOutputRequests {
  static auto NumOutputs(schema::ISwitcherOutput::Client& c) { return c.getNumOutputsRequest().send(); }
  static auto OutputName(schema::ISwitcherOutput::Client& c, std::int16_t output) {
    auto r = c.getOutputNameRequest();
    r.setOutput(output);
    return r.send();
  }
};

}  // namespace suite::requests
