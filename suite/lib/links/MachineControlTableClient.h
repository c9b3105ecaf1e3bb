#pragma once
// A server's client of the active set's machine control table (IMachineControlTable).

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::links {

class MachineControlTableClient : public AsyncLink<schema::IMachineControlTable> {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component, and the same call of a client of the interface.
  static auto NumMachines(Client& c) { return c.getNumMachinesRequest().send(); }
  auto NumMachines() { return NumMachines(client()); }
  static auto DeviceName(Client& c, std::uint16_t index) {
    auto r = c.getDeviceNameRequest();
    r.setIndex(index);
    return r.send();
  }
  auto DeviceName(std::uint16_t index) { return DeviceName(client(), index); }
};

}  // namespace suite::links
