#pragma once
// A server's client of the error status server (IErrStat): its subscriptions to the boards' error reports.

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/errstat.capnp.h"

namespace suite::links {

class ErrStatClient : public AsyncLink<schema::IErrStat> {
 public:
  using AsyncLink::AsyncLink;
  using Notify = platform::com::schema::Unknown::Client;

  // Each call of the link's component, and the same call of a client of the interface.
  static auto Advise(Client& c, Notify sink) {
    auto r = c.adviseRequest();
    r.setNotifyIface(kj::mv(sink));
    return r.send();
  }
  auto Advise(Notify sink) { return Advise(client(), kj::mv(sink)); }
  static auto Unadvise(Client& c, std::int32_t cookie) {
    auto r = c.unadviseRequest();
    r.setCookie(cookie);
    return r.send();
  }
  auto Unadvise(std::int32_t cookie) { return Unadvise(client(), cookie); }
};

}  // namespace suite::links
