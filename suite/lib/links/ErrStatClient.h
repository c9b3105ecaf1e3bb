#pragma once
// A server's client of the error status server (IErrStat): its subscriptions to the boards' error reports.

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/ErrStatRequests.h"

namespace suite::links {

class ErrStatClient : public AsyncLink<schema::IErrStat>, public requests::ErrStatRequests {
 public:
  using AsyncLink::AsyncLink;

  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (ErrStatRequests::Name(client, ...)).
  using ErrStatRequests::Advise;
  using ErrStatRequests::Unadvise;
  auto Advise(Notify sink) { return Advise(client(), kj::mv(sink)).send(); }
  auto Unadvise(std::int32_t cookie) { return Unadvise(client(), cookie).send(); }
};

}  // namespace suite::links
