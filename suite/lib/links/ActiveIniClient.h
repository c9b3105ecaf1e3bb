#pragma once
// A server's client of the configuration server's active set (IActiveIni): its boards' addresses and set CRCs,
// the set's name.

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/ActiveIniRequests.h"

namespace suite::links {

class ActiveIniClient : public AsyncLink<schema::IActiveIni>, public requests::ActiveIniRequests {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (ActiveIniRequests::Name(client, ...)).
  using ActiveIniRequests::ActiveSetName;
  using ActiveIniRequests::Crc;
  using ActiveIniRequests::EthernetAddress;
  using ActiveIniRequests::IPAddress;
  using ActiveIniRequests::NumBoards;
  auto NumBoards() { return NumBoards(client()).send(); }
  auto IPAddress(std::uint16_t board) { return IPAddress(client(), board).send(); }
  auto EthernetAddress(std::uint16_t board) { return EthernetAddress(client(), board).send(); }
  auto Crc(std::uint16_t board) { return Crc(client(), board).send(); }
  auto ActiveSetName() { return ActiveSetName(client()).send(); }
};

}  // namespace suite::links
