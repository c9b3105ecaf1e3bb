#pragma once
// A server's client of the board status server (IBoardStat): its subscriptions to the kinds of information in a
// mask, of a board (-1: every board).

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/boardstat.capnp.h"

namespace suite::links {

class BoardStatClient : public AsyncLink<schema::IBoardStat> {
 public:
  using AsyncLink::AsyncLink;
  using Notify = platform::com::schema::Unknown::Client;

  // Each call of the link's component, and the same call of a client of the interface.
  static auto Advise(Client& c, Notify sink, std::int16_t board, std::uint16_t kinds) {
    auto r = c.adviseRequest();
    r.setNotifyIface(kj::mv(sink));
    r.setBoardNum(board);
    r.setInfoTypeMask(kinds);
    return r.send();
  }
  auto Advise(Notify sink, std::int16_t board, std::uint16_t kinds) {
    return Advise(client(), kj::mv(sink), board, kinds);
  }
  static auto Unadvise(Client& c, std::int16_t board, std::int32_t cookie) {
    auto r = c.unadviseRequest();
    r.setBoardNum(board);
    r.setCookie(cookie);
    return r.send();
  }
  auto Unadvise(std::int16_t board, std::int32_t cookie) { return Unadvise(client(), board, cookie); }
};

}  // namespace suite::links
