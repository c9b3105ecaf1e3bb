#pragma once
// The requests of the configuration server's active set (IActiveIni): its boards' addresses and set
// CRCs, the set's name.
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "suite/schema/setup.capnp.h"

namespace suite::requests {

struct ActiveIniRequests {
  static auto NumBoards(schema::IActiveIni::Client& c) { return c.getNumBoardsRequest(); }
  static auto IPAddress(schema::IActiveIni::Client& c, std::uint16_t board) {
    auto r = c.getIPAddressRequest();
    r.setBoardNum(board);
    return r;
  }
  static auto EthernetAddress(schema::IActiveIni::Client& c, std::uint16_t board) {
    auto r = c.getEthernetAddressRequest();
    r.setBoardNum(board);
    return r;
  }
  static auto Crc(schema::IActiveIni::Client& c, std::uint16_t board) {
    auto r = c.getCRCRequest();
    r.setBoardNum(board);
    return r;
  }
  static auto ActiveSetName(schema::IActiveIni::Client& c) { return c.getActiveSetNameRequest(); }
};

}  // namespace suite::requests
