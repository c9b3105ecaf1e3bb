#pragma once
// Where the legacy inter-board link lives on this machine: the interface and address its
// ports use and the UDP port its messages go to. By default none is given: the link binds
// every address, reaches its groups by a route through the boot host and sends to the
// installation's communication port, as on the control network. Given an address, boards
// share one machine (each at an address of its own, on loopback for instance) without root:
// the link's ports bind that address, its group datagrams leave from it and its groups are
// joined there, with no route added.

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace rc {

struct LegacyLink {
  std::string interface;   // empty: none named
  in_addr address{};       // INADDR_ANY: none given
  std::uint16_t port = 0;  // 0: the installation's communication port

  // An interface or an address is given: the link does not reach its groups by a route.
  bool Placed() const { return !interface.empty() || address.s_addr != INADDR_ANY; }

  // The link as the board's settings give it (legacy-interface, legacy-address, legacy-port).
  static LegacyLink FromBoardOptions();
};

}  // namespace rc
