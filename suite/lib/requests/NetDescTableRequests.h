#pragma once
// The requests of the active set's network description table (INetDescTable): its boards.
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct NetDescTableRequests {
  static auto NumBoards(schema::INetDescTable::Client& c) { return c.getNumBoardsRequest().send(); }
  static auto BoardName(schema::INetDescTable::Client& c, std::uint16_t board) {
    auto r = c.getBoardNameRequest();
    r.setBoardNum(board);
    return r.send();
  }
  static auto IsRedundant(schema::INetDescTable::Client& c, std::uint16_t board) {
    auto r = c.isRedundantRequest();
    r.setBoardNum(board);
    return r.send();
  }
};

}  // namespace suite::requests
