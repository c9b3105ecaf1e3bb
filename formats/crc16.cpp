#include "formats/crc16.h"

namespace formats {

std::uint16_t crc16Update(std::uint16_t crc, std::span<const std::byte> bytes) noexcept {
  for (std::byte b : bytes) {
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ std::to_integer<unsigned>(b)) & 0xFF]);
  }
  return crc;
}

}  // namespace formats
