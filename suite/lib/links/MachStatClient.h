#pragma once
// A server's client of the machine status server (IMachStat): its subscriptions to a machine (-1: every
// machine).

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/machstat.capnp.h"

namespace suite::links {

class MachStatClient : public AsyncLink<schema::IMachStat> {
 public:
  using AsyncLink::AsyncLink;
  using Notify = platform::com::schema::Unknown::Client;

  // Each call of the link's component, and the same call of a client of the interface.
  static auto Advise(Client& c, Notify sink, std::int16_t machine) {
    auto r = c.adviseRequest();
    r.setNotifyIface(kj::mv(sink));
    r.setMachineNum(machine);
    return r.send();
  }
  auto Advise(Notify sink, std::int16_t machine) { return Advise(client(), kj::mv(sink), machine); }
  static auto Unadvise(Client& c, std::int16_t machine, std::int32_t cookie) {
    auto r = c.unadviseRequest();
    r.setMachineNum(machine);
    r.setCookie(cookie);
    return r.send();
  }
  auto Unadvise(std::int16_t machine, std::int32_t cookie) { return Unadvise(client(), machine, cookie); }
};

}  // namespace suite::links
