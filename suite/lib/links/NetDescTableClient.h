#pragma once
// A server's client of the active set's network description table (INetDescTable): its boards.

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/NetDescTableRequests.h"

namespace suite::links {

class NetDescTableClient : public AsyncLink<schema::INetDescTable>, public requests::NetDescTableRequests {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (NetDescTableRequests::Name(client, ...)).
  using NetDescTableRequests::BoardName;
  using NetDescTableRequests::IsRedundant;
  using NetDescTableRequests::NumBoards;
  auto NumBoards() { return NumBoards(client()).send(); }
  auto BoardName(std::uint16_t board) { return BoardName(client(), board).send(); }
  auto IsRedundant(std::uint16_t board) { return IsRedundant(client(), board).send(); }
};

}  // namespace suite::links
