#pragma once
// The requests of the error status server (IErrStat): its subscriptions to the boards' error
// reports.
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "platform/com/schema/com.capnp.h"
#include "suite/schema/errstat.capnp.h"

namespace suite::requests {

struct ErrStatRequests {
  using Notify = platform::com::schema::Unknown::Client;

  static auto Advise(schema::IErrStat::Client& c, Notify sink) {
    auto r = c.adviseRequest();
    r.setNotifyIface(kj::mv(sink));
    return r;
  }
  static auto Unadvise(schema::IErrStat::Client& c, std::int32_t cookie) {
    auto r = c.unadviseRequest();
    r.setCookie(cookie);
    return r;
  }
};

}  // namespace suite::requests
