#pragma once
// The requests of the machine status server (IMachStat): its subscriptions to a machine (-1:
// every machine).
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "platform/com/schema/com.capnp.h"
#include "suite/schema/machstat.capnp.h"

namespace suite::requests {

struct MachStatRequests {
  using Notify = platform::com::schema::Unknown::Client;

  static auto Advise(schema::IMachStat::Client& c, Notify sink, std::int16_t machine) {
    auto r = c.adviseRequest();
    r.setNotifyIface(kj::mv(sink));
    r.setMachineNum(machine);
    return r.send();
  }
  static auto Unadvise(schema::IMachStat::Client& c, std::int16_t machine, std::int32_t cookie) {
    auto r = c.unadviseRequest();
    r.setMachineNum(machine);
    r.setCookie(cookie);
    return r.send();
  }
};

}  // namespace suite::requests
