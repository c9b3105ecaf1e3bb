#pragma once
// A server's client of the router status server (IRouterStatus): its subscriptions to every crosspoint.

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/routerstat.capnp.h"

namespace suite::links {

class RouterStatusClient : public AsyncLink<schema::IRouterStatus> {
 public:
  using AsyncLink::AsyncLink;
  using Notify = platform::com::schema::Unknown::Client;

  // Each call of the link's component, and the same call of a client of the interface.
  static auto AdviseAll(Client& c, Notify sink) {
    auto r = c.adviseAllRequest();
    r.setNotifyIface(kj::mv(sink));
    return r.send();
  }
  auto AdviseAll(Notify sink) { return AdviseAll(client(), kj::mv(sink)); }
  static auto UnadviseAll(Client& c, std::int32_t cookie) {
    auto r = c.unadviseAllRequest();
    r.setCookie(cookie);
    return r.send();
  }
  auto UnadviseAll(std::int32_t cookie) { return UnadviseAll(client(), cookie); }
};

}  // namespace suite::links
