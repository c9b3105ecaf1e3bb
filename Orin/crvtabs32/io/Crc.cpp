#include "Orin/crvtabs32/io/Crc.h"

#include <algorithm>
#include <array>

#include "formats/crc16.h"

namespace suite::crvtabs {

bool Crc(std::FILE* stream, long count, std::uint16_t& crc) {
  std::array<std::uint8_t, 4096> buffer;
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<long>(count, buffer.size()));
    const auto got = std::fread(buffer.data(), 1, want, stream);
    crc = formats::crc16Update(crc, buffer.data(), got);
    count -= static_cast<long>(got);
    if (got < want) {
      return false;
    }
  }
  return true;
}

void Crc(const void* data, long count, std::uint16_t& crc) {
  if (count > 0) {
    crc = formats::crc16Update(crc, data, static_cast<std::size_t>(count));
  }
}

}  // namespace suite::crvtabs
