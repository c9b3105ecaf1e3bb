#pragma once
// A server's client of the machine status server (IMachStat): its subscriptions to a machine (-1: every
// machine).

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/MachStatRequests.h"

namespace suite::links {

class MachStatClient : public AsyncLink<schema::IMachStat>, public requests::MachStatRequests {
 public:
  using AsyncLink::AsyncLink;

  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (MachStatRequests::Name(client, ...)).
  using MachStatRequests::Advise;
  using MachStatRequests::Unadvise;
  auto Advise(Notify sink, std::int16_t machine) { return Advise(client(), kj::mv(sink), machine).send(); }
  auto Unadvise(std::int16_t machine, std::int32_t cookie) { return Unadvise(client(), machine, cookie).send(); }
};

}  // namespace suite::links
