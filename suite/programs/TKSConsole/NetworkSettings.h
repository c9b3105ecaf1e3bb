#pragma once
// The PC's network settings: the conversions between numbers and their texts, and the
// twelve values under HKLM "SOFTWARE\Tarnwood\Corvane\Network" with the "NETWORK" section
// of the product's BIN/CORVANE.INI. An address is a signed 32-bit number whose most
// significant byte is the first dotted part; -1 is the "rejected" result.
// UI thread only: the conversions' messages go through platform::ui::services().

#include <cstdint>
#include <filesystem>
#include <string>

namespace suite::console {

inline constexpr const char* kNetworkKey = "SOFTWARE\\Tarnwood\\Corvane\\Network";

// Hexadecimal text to a number; -1 after its message on a character that is not a
// hexadecimal digit; 0 for an empty text.
std::int32_t funct_HexStringToLong(const std::string& text);
// The four bytes, most significant first, in decimal, joined by ".".
std::string funct_LongToIPString(std::int32_t value);
// Dotted text to an address: -1 without a message for fewer than three dots, -1 after
// "The IP Address '...' is not valid !" for a part that is not a number from 0 to 255
// (the fourth part is all after the third dot; the sum is rounded half to even). With
// showMessage false, a bad part gives -1 without the message.
std::int32_t funct_IPStringToLong(const std::string& text, bool showMessage = true);
// A port as upper-case hexadecimal text without prefix or leading zeros.
std::string PortText(std::int32_t port);

// What the window holds: ports, base address, both multicast interfaces, subnet mask
// (Router 1) and gateway (Router 2), and which interface is selected.
struct NetworkValues {
  std::int32_t communicationPort = 0;
  std::int32_t rebootPort = 0;
  std::int32_t baseAddress = 0;
  std::int32_t primary = 0;
  std::int32_t secondary = 0;
  std::int32_t subnetMask = 0;
  std::int32_t gateway = 0;
  bool primarySelected = true;
};

// The settings file of the product: BIN/CORVANE.INI under the product folder (its names
// found ignoring case).
std::filesystem::path NetworkSettingsFile(const std::string& productFolder);

// Writes the registry values and the settings file keys in their order (each on its own),
// then shows "Updated Information".
void SaveNetworkSettings(const NetworkValues& values, const std::string& productFolder);

}  // namespace suite::console
