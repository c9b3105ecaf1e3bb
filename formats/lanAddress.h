#pragma once
// Logical addresses of the control network. Addresses with bit 15 set are group
// addresses, carried as the IP multicast group 225.0.0.0 plus the low 15 bits; any
// other value is the number of one board. IPv4 addresses here are 32-bit numbers in
// host byte order (225.0.0.80 is 0xE1000050).

#include <cstdint>

namespace formats {

inline constexpr std::uint32_t kLanGroupBase = 0xE1000000;  // 225.0.0.0

// The groups in use on the control network.
inline constexpr std::uint16_t kGroupPanels = 0x8001;         // panels, keypads, time synchronisation
inline constexpr std::uint16_t kGroupFaultStatus = 0x8003;    // fault status reports
inline constexpr std::uint16_t kGroupBoardStatus = 0x8006;    // board hello and status
inline constexpr std::uint16_t kGroupKeypadReports = 0x8010;  // keypad reports
inline constexpr std::uint16_t kGroupRequests = 0x8020;       // requests to the control processors
inline constexpr std::uint16_t kGroupRouterStatus = 0x8050;   // router status
inline constexpr std::uint16_t kGroupRouterReplies = 0x8051;  // replies to switch and lock/protect requests
inline constexpr std::uint16_t kGroupMachineStatus = 0x8052;  // machine-control status

constexpr bool isGroupAddress(std::uint16_t address) noexcept {
  return (address & 0x8000) != 0;
}

constexpr std::uint32_t groupAddressToIp(std::uint16_t address) noexcept {
  return kLanGroupBase | (address & 0x7FFFu);
}

// 224.0.0.0 to 239.255.255.255.
constexpr bool isMulticastIp(std::uint32_t ip) noexcept {
  return (ip >> 28) == 0xE;
}

}  // namespace formats
