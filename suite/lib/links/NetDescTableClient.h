#pragma once
// A server's client of the active set's network description table (INetDescTable): its boards.

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::links {

class NetDescTableClient : public AsyncLink<schema::INetDescTable> {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component, and the same call of a client of the interface.
  static auto NumBoards(Client& c) { return c.getNumBoardsRequest().send(); }
  auto NumBoards() { return NumBoards(client()); }
  static auto BoardName(Client& c, std::uint16_t board) {
    auto r = c.getBoardNameRequest();
    r.setBoardNum(board);
    return r.send();
  }
  auto BoardName(std::uint16_t board) { return BoardName(client(), board); }
  static auto IsRedundant(Client& c, std::uint16_t board) {
    auto r = c.isRedundantRequest();
    r.setBoardNum(board);
    return r.send();
  }
  auto IsRedundant(std::uint16_t board) { return IsRedundant(client(), board); }
};

}  // namespace suite::links
