#include "suite/servers/FaultStatServer/ErrorStatus.h"

#include "formats/bigEndian.h"

namespace suite::faultstat {

std::optional<ErrorStatus> DecodeErrorStatus(std::span<const std::uint8_t> d) {
  if (d.size() < kErrorHeaderSize)
    return std::nullopt;
  const std::uint16_t size = formats::readBigEndian16(&d[18]);
  if (kErrorHeaderSize + size > d.size())
    return std::nullopt;
  return ErrorStatus{static_cast<std::int16_t>(formats::readBigEndian16(&d[6])),
                     static_cast<std::int32_t>(formats::readBigEndian32(&d[14])), static_cast<std::int16_t>(size),
                     d.subspan(kErrorHeaderSize, size)};
}

}  // namespace suite::faultstat
