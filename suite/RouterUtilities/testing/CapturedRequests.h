#pragma once
// The requests the router control server sent a real routing board for the router utilities'
// windows, captured on the boards' request group in the end-to-end tests and kept as test data
// (suite/RouterUtilities/test/data/NAME.hex: the datagram's bytes in hexadecimal). The window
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

namespace suite::routerutils::testing {

// The router control server's default request settings.
inline constexpr std::uint16_t kServerPanel = 0, kServerPasswordLevel = 99;

inline std::filesystem::path CapturePath(const std::string& name) {
  const char* source = std::getenv("CORVANE_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "suite/RouterUtilities/test/data" / (name + ".hex");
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

}  // namespace suite::routerutils::testing
