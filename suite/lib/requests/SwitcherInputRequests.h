#pragma once
// The requests of the active set's logical inputs (ISwitcherInput).
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct SwitcherInputRequests {
  static auto NumInputs(schema::ISwitcherInput::Client& c) { return c.getNumInputsRequest(); }
  static auto InputName(schema::ISwitcherInput::Client& c, std::int16_t input) {
    auto r = c.getInputNameRequest();
    r.setInput(input);
    return r;
  }
};

}  // namespace suite::requests
