#pragma once
// The control network's settings on this PC, from the settings store key
// HKEY_LOCAL_MACHINE "SOFTWARE\Tarnwood\Corvane\Network": the interface for binding,
// joining groups and sending multicasts ("Multicast Interface") and the installation's
// communication port ("Communication Port"). Thread-safe.

#include <cstdint>
#include <string_view>

namespace suite::socket {

class CorvaneRegistry {
 public:
  static constexpr std::string_view kNetworkKey = "SOFTWARE\\Tarnwood\\Corvane\\Network";

  // The interface address, an IPv4 address in host byte order; 0 (any interface) when
  // the store, the key or the value cannot be read or the value is not a number.
  // Raises nothing.
  static std::uint32_t GetMulticastInterface();

  // The communication port, read the way the configuration server hands it out.
  // Raises SocketException "Error creating a Corvane Registry object" when the settings
  // store cannot be opened, and "Could not get communication port in
  // CorvaneRegistry::GetCommunicationPort" when the value is missing, not a number, or
  // not a port number (1 to 65535).
  std::uint16_t GetCommunicationPort();
};

}  // namespace suite::socket
