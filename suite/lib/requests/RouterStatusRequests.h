#pragma once
// The requests of the router status server (IRouterStatus): its subscriptions to every
// crosspoint.
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "platform/com/schema/com.capnp.h"
#include "suite/schema/routerstat.capnp.h"

namespace suite::requests {

struct RouterStatusRequests {
  using Notify = platform::com::schema::Unknown::Client;

  static auto AdviseAll(schema::IRouterStatus::Client& c, Notify sink) {
    auto r = c.adviseAllRequest();
    r.setNotifyIface(kj::mv(sink));
    return r;
  }
  static auto UnadviseAll(schema::IRouterStatus::Client& c, std::int32_t cookie) {
    auto r = c.unadviseAllRequest();
    r.setCookie(cookie);
    return r;
  }
};

}  // namespace suite::requests
