#pragma once
// A server's client of the configuration server's active set (IActiveIni): its boards' addresses and set CRCs,
// the set's name.

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/setup.capnp.h"

namespace suite::links {

class ActiveIniClient : public AsyncLink<schema::IActiveIni> {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component, and the same call of a client of the interface.
  static auto NumBoards(Client& c) { return c.getNumBoardsRequest().send(); }
  auto NumBoards() { return NumBoards(client()); }
  static auto IPAddress(Client& c, std::uint16_t board) {
    auto r = c.getIPAddressRequest();
    r.setBoardNum(board);
    return r.send();
  }
  auto IPAddress(std::uint16_t board) { return IPAddress(client(), board); }
  static auto EthernetAddress(Client& c, std::uint16_t board) {
    auto r = c.getEthernetAddressRequest();
    r.setBoardNum(board);
    return r.send();
  }
  auto EthernetAddress(std::uint16_t board) { return EthernetAddress(client(), board); }
  static auto Crc(Client& c, std::uint16_t board) {
    auto r = c.getCRCRequest();
    r.setBoardNum(board);
    return r.send();
  }
  auto Crc(std::uint16_t board) { return Crc(client(), board); }
  static auto ActiveSetName(Client& c) { return c.getActiveSetNameRequest().send(); }
  auto ActiveSetName() { return ActiveSetName(client()); }
};

}  // namespace suite::links
