#pragma once
// A server's client of the board status server (IBoardStat): its subscriptions to the kinds of information in a
// mask, of a board (-1: every board).

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/BoardStatRequests.h"

namespace suite::links {

class BoardStatClient : public AsyncLink<schema::IBoardStat>, public requests::BoardStatRequests {
 public:
  using AsyncLink::AsyncLink;

  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (BoardStatRequests::Name(client, ...)).
  using BoardStatRequests::Advise;
  using BoardStatRequests::Unadvise;
  auto Advise(Notify sink, std::int16_t board, std::uint16_t kinds) {
    return Advise(client(), kj::mv(sink), board, kinds).send();
  }
  auto Unadvise(std::int16_t board, std::int32_t cookie) { return Unadvise(client(), board, cookie).send(); }
};

}  // namespace suite::links
