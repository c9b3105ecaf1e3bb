#pragma once
// A server's client of the active set's machine control table (IMachineControlTable).

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/MachineControlTableRequests.h"

namespace suite::links {

class MachineControlTableClient : public AsyncLink<schema::IMachineControlTable>,
                                  public requests::MachineControlTableRequests {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (MachineControlTableRequests::Name(client, ...)).
  using MachineControlTableRequests::DeviceName;
  using MachineControlTableRequests::NumMachines;
  auto NumMachines() { return NumMachines(client()).send(); }
  auto DeviceName(std::uint16_t index) { return DeviceName(client(), index).send(); }
};

}  // namespace suite::links
