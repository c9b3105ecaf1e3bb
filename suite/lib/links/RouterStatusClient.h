#pragma once
// A server's client of the router status server (IRouterStatus): its subscriptions to every crosspoint.

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/RouterStatusRequests.h"

namespace suite::links {

class RouterStatusClient : public AsyncLink<schema::IRouterStatus>, public requests::RouterStatusRequests {
 public:
  using AsyncLink::AsyncLink;

  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (RouterStatusRequests::Name(client, ...)).
  using RouterStatusRequests::AdviseAll;
  using RouterStatusRequests::UnadviseAll;
  auto AdviseAll(Notify sink) { return AdviseAll(client(), kj::mv(sink)).send(); }
  auto UnadviseAll(std::int32_t cookie) { return UnadviseAll(client(), cookie).send(); }
};

}  // namespace suite::links
