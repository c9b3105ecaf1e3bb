#pragma once
// Who the board is and how it runs, from the board directory's settings file
// (DIR/settings, lines "key = value") overridden by the command line. The board
// library reads the options it owns (video, standby) from here.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rtos {

using MacAddress = std::array<std::uint8_t, 6>;

// "02:00:00:00:00:01" (also with '-'); empty when malformed.
std::optional<MacAddress> parseMac(std::string_view text);
std::string formatMac(const MacAddress& mac);

struct BoardIdentity {
  MacAddress mac{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
  std::string model = "KX7000";
  std::uint64_t ramBytes = 64ull << 20;
};

struct BoardOptions {
  std::filesystem::path dir;   // the board directory (ata0/, ata1/, nvram, rtc, settings)
  std::string video = "NTSC";  // NTSC, PAL or 720p60; the board library gives it meaning
  bool standby = false;        // start as the standby board of a pair
  bool frame = false;          // mark the folder's parent as a router frame and join it
  bool noAuxDisk = false;      // the board has no /ata1
  std::string bootLine;        // empty: the board's default
  bool tnpServer = true;       // the TNP server listens on its port (off: the shell's TWG server may)
  // Ports of the control protocols other than the ones their peers expect (an ordinary
  // account cannot bind ES's 420; boards side by side need ports of their own). Empty:
  // the protocol's own port. 0: the system picks one.
  std::optional<std::uint16_t> esLanPort;
  std::optional<std::uint16_t> tnpPort;
  // The ES LAN router client's own port (53): boards side by side cannot all bind it.
  std::optional<std::uint16_t> esClientPort;
  // The legacy inter-board link: the interface and the IPv4 address it uses (its sends
  // leave from that address and interface, it joins its groups there and receives on its
  // port at that address), and its port in place of the installation's communication port.
  // Empty: as the board's boot information says (no interface named; the board's own
  // address; the communication port).
  std::string legacyInterface;
  std::string legacyAddress;
  std::optional<std::uint16_t> legacyPort;
};

// The options and identity of the running board (set at host start).
const BoardIdentity& boardIdentity();
const BoardOptions& boardOptions();

}  // namespace rtos
