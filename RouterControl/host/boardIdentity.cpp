#include "RouterControl/host/boardIdentity.h"

#include <cstdio>

namespace rtos {

std::optional<MacAddress> parseMac(std::string_view text) {
  MacAddress mac{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    if (i > 0) {
      if (at >= text.size() || (text[at] != ':' && text[at] != '-')) {
        return std::nullopt;
      }
      ++at;
    }
    int value = 0;
    for (int digit = 0; digit < 2; ++digit, ++at) {
      if (at >= text.size()) {
        return std::nullopt;
      }
      char c = text[at];
      int nibble = c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
      if (nibble < 0) {
        return std::nullopt;
      }
      value = value * 16 + nibble;
    }
    mac[i] = static_cast<std::uint8_t>(value);
  }
  if (at != text.size()) {
    return std::nullopt;
  }
  return mac;
}

std::string formatMac(const MacAddress& mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

}  // namespace rtos
