#pragma once
// The requests of the board status server (IBoardStat): its subscriptions to the kinds of
// information in a mask, of a board (-1: every board).
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "platform/com/schema/com.capnp.h"
#include "suite/schema/boardstat.capnp.h"

namespace suite::requests {

struct BoardStatRequests {
  using Notify = platform::com::schema::Unknown::Client;

  static auto Advise(schema::IBoardStat::Client& c, Notify sink, std::int16_t board, std::uint16_t kinds) {
    auto r = c.adviseRequest();
    r.setNotifyIface(kj::mv(sink));
    r.setBoardNum(board);
    r.setInfoTypeMask(kinds);
    return r;
  }
  static auto Unadvise(schema::IBoardStat::Client& c, std::int16_t board, std::int32_t cookie) {
    auto r = c.unadviseRequest();
    r.setBoardNum(board);
    r.setCookie(cookie);
    return r;
  }
};

}  // namespace suite::requests
