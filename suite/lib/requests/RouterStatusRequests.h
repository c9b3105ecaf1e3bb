#pragma once
// The requests of the router status server (IRouterStatus): its subscriptions to every
// crosspoint.
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "platform/com/schema/com.capnp.h"
#include "suite/schema/routerstat.capnp.h"

namespace suite::requests {

struct RouterStatusRequests {
  using Notify = platform::com::schema::Unknown::Client;

  static auto AdviseAll(schema::IRouterStatus::Client& c, Notify sink) {
    auto r = c.adviseAllRequest();
    r.setNotifyIface(kj::mv(sink));
    return r.send();
  }
  static auto UnadviseAll(schema::IRouterStatus::Client& c, std::int32_t cookie) {
    auto r = c.unadviseAllRequest();
    r.setCookie(cookie);
    return r.send();
  }
};

}  // namespace suite::requests
