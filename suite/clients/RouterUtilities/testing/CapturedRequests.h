#pragma once
// The requests the router control server sent a real routing board for the router utilities'
// windows, captured on the boards' request group in the end-to-end tests and kept as test data
// (suite/clients/RouterUtilities/testing/data/NAME.hex: the datagram's bytes in hexadecimal). The window
// tests compare the request that their entries make, encoded as the router control server
// encodes them with its default settings (panel 0, password level 99), with the captured one.
// The envelope (its first bytes) names the sending PC and is left out of the comparison.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "formats/lanEnvelope.h"
#include "suite/lib/CorvaneSocket/messages/LockProtectRequest.h"
#include "suite/lib/CorvaneSocket/messages/LogicalSwitch.h"
#include "suite/lib/CorvaneSocket/messages/PhysicalSwitch.h"

namespace suite::routerutils::testing {

// The router control server's default request settings.
inline constexpr std::uint16_t kServerPanel = 0, kServerPasswordLevel = 99;

inline std::filesystem::path CapturePath(const std::string& name) {
  const char* source = std::getenv("CORVANE_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "suite/clients/RouterUtilities/testing/data" / (name + ".hex");
}

// The captured datagram; empty when the file is missing.
inline std::vector<std::uint8_t> CapturedRequest(const std::string& name) {
  std::ifstream in(CapturePath(name));
  std::vector<std::uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

// Writes a capture, sixteen bytes a line after a comment line.
inline void WriteCapture(const std::filesystem::path& file, const std::string& comment,
                         std::span<const std::uint8_t> bytes) {
  std::ofstream out(file, std::ios::trunc);
  out << "# " << comment << '\n';
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out << std::hex << std::setw(2) << std::setfill('0') << int{bytes[i]} << ((i % 16 == 15 || i + 1 == bytes.size()) ? "\n" : " ");
}

// The request's body: what follows the envelope.
inline std::vector<std::uint8_t> RequestBody(std::span<const std::uint8_t> datagram) {
  if (datagram.size() <= formats::kLanEnvelopeSize)
    return {};
  return {datagram.begin() + formats::kLanEnvelopeSize, datagram.end()};
}

// The requests as the router control server makes them of its controls' calls, with its default
// settings.
inline std::vector<std::uint16_t> Words(std::span<const std::int16_t> values) { return {values.begin(), values.end()}; }
inline std::vector<std::uint8_t> Datagram(const suite::socket::LanMessage& m) {
  const auto bytes = m.GetBytes();
  return {bytes.begin(), bytes.end()};
}
// MatrixControlCtl 2, a take on the levels given.
inline std::vector<std::uint8_t> TakeRequest(std::span<const std::int16_t> levels, std::span<const std::int16_t> inputs,
                                             std::span<const std::int16_t> outputs) {
  return Datagram(
      suite::socket::LogicalSwitch(kServerPanel, kServerPasswordLevel, Words(levels), Words(inputs), Words(outputs)));
}
// MatrixControlCtl 3, a physical take.
inline std::vector<std::uint8_t> PhysicalTakeRequest(std::int16_t level, std::int16_t input, std::int16_t output) {
  const std::uint16_t l[] = {static_cast<std::uint16_t>(level)}, i[] = {static_cast<std::uint16_t>(input)},
                      o[] = {static_cast<std::uint16_t>(output)};
  return Datagram(suite::socket::PhysicalSwitch(kServerPanel, kServerPasswordLevel, l, i, o));
}
// MatrixControlCtl 4, a security request for the server's panel.
inline std::vector<std::uint8_t> SecurityRequest(std::span<const std::int16_t> codes, std::span<const std::int16_t> levels,
                                                 std::span<const std::int16_t> outputs) {
  const std::vector<std::uint16_t> panels(codes.size(), kServerPanel), passwords(codes.size(), kServerPasswordLevel);
  return Datagram(suite::socket::LockProtectRequest(Words(codes), Words(levels), Words(outputs), panels, passwords));
}
// MatrixControlCtl 7, a restore: the takes, each for its panel.
inline std::vector<std::uint8_t> RestoreSwitchRequest(std::span<const std::int16_t> levels,
                                                      std::span<const std::int16_t> inputs,
                                                      std::span<const std::int16_t> outputs,
                                                      std::span<const std::int16_t> panels) {
  return Datagram(suite::socket::LogicalSwitch2(Words(panels), kServerPasswordLevel, Words(levels), Words(inputs),
                                                Words(outputs)));
}
// ... then the security request of the entries whose code is not 0, each for its panel.
inline std::vector<std::uint8_t> RestoreSecurityRequest(std::span<const std::int16_t> codes,
                                                        std::span<const std::int16_t> levels,
                                                        std::span<const std::int16_t> outputs,
                                                        std::span<const std::int16_t> panels) {
  std::vector<std::uint16_t> c, l, o, p;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == 0)
      continue;
    c.push_back(static_cast<std::uint16_t>(codes[i]));
    l.push_back(static_cast<std::uint16_t>(levels[i]));
    o.push_back(static_cast<std::uint16_t>(outputs[i]));
    p.push_back(static_cast<std::uint16_t>(panels[i]));
  }
  const std::vector<std::uint16_t> passwords(c.size(), kServerPasswordLevel);
  return Datagram(suite::socket::LockProtectRequest(c, l, o, p, passwords));
}

}  // namespace suite::routerutils::testing
