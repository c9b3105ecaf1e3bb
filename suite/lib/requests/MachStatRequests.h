#pragma once
// The requests of the machine status server (IMachStat): its subscriptions to a machine (-1:
// every machine).
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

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
    return r;
  }
  static auto Unadvise(schema::IMachStat::Client& c, std::int16_t machine, std::int32_t cookie) {
    auto r = c.unadviseRequest();
    r.setMachineNum(machine);
    r.setCookie(cookie);
    return r;
  }
};

}  // namespace suite::requests
