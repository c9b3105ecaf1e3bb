#pragma once
// The requests of the configuration server's active set (IActiveIni): its boards' addresses and set
// CRCs, the set's name.
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "suite/schema/setup.capnp.h"

namespace suite::requests {

struct ActiveIniRequests {
  static auto NumBoards(schema::IActiveIni::Client& c) { return c.getNumBoardsRequest().send(); }
  static auto IPAddress(schema::IActiveIni::Client& c, std::uint16_t board) {
    auto r = c.getIPAddressRequest();
    r.setBoardNum(board);
    return r.send();
  }
  static auto EthernetAddress(schema::IActiveIni::Client& c, std::uint16_t board) {
    auto r = c.getEthernetAddressRequest();
    r.setBoardNum(board);
    return r.send();
  }
  static auto Crc(schema::IActiveIni::Client& c, std::uint16_t board) {
    auto r = c.getCRCRequest();
    r.setBoardNum(board);
    return r.send();
  }
  static auto ActiveSetName(schema::IActiveIni::Client& c) { return c.getActiveSetNameRequest().send(); }
};

}  // namespace suite::requests
