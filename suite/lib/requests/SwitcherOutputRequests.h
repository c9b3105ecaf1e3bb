#pragma once
// The requests of the active set's logical outputs (ISwitcherOutput).
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct SwitcherOutputRequests {
  static auto NumOutputs(schema::ISwitcherOutput::Client& c) { return c.getNumOutputsRequest(); }
  static auto OutputName(schema::ISwitcherOutput::Client& c, std::int16_t output) {
    auto r = c.getOutputNameRequest();
    r.setOutput(output);
    return r;
  }
};

}  // namespace suite::requests
