#pragma once
// The requests of the active set's machine control table (IMachineControlTable).
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct MachineControlTableRequests {
  static auto NumMachines(schema::IMachineControlTable::Client& c) { return c.getNumMachinesRequest(); }
  static auto DeviceName(schema::IMachineControlTable::Client& c, std::uint16_t index) {
    auto r = c.getDeviceNameRequest();
    r.setIndex(index);
    return r;
  }
};

}  // namespace suite::requests
