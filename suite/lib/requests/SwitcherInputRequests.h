#pragma once
// The requests of the active set's logical inputs (ISwitcherInput).
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct SwitcherInputRequests {
  static auto NumInputs(schema::ISwitcherInput::Client& c) { return c.getNumInputsRequest().send(); }
  static auto InputName(schema::ISwitcherInput::Client& c, std::int16_t input) {
    auto r = c.getInputNameRequest();
    r.setInput(input);
    return r.send();
  }
};

}  // namespace suite::requests
