#pragma once
// The requests of the active set's network description table (INetDescTable): its boards.
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct NetDescTableRequests {
  static auto NumBoards(schema::INetDescTable::Client& c) { return c.getNumBoardsRequest(); }
  static auto BoardName(schema::INetDescTable::Client& c, std::uint16_t board) {
    auto r = c.getBoardNameRequest();
    r.setBoardNum(board);
    return r;
  }
  static auto IsRedundant(schema::INetDescTable::Client& c, std::uint16_t board) {
    auto r = c.isRedundantRequest();
    r.setBoardNum(board);
    return r;
  }
};

}  // namespace suite::requests
