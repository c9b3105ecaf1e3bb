#pragma once
// The requests of the active set's machine control table (IMachineControlTable).
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct MachineControlTableRequests {
  static auto NumMachines(schema::IMachineControlTable::Client& c) { return c.getNumMachinesRequest().send(); }
  static auto DeviceName(schema::IMachineControlTable::Client& c, std::uint16_t index) {
    auto r = c.getDeviceNameRequest();
    r.setIndex(index);
    return r.send();
  }
};

}  // namespace suite::requests
