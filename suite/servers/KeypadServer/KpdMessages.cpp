#include "suite/servers/KeypadServer/KpdMessages.h"

#include "formats/bigEndian.h"
#include "suite/lib/failure/Check.h"

namespace suite::keypad {

namespace {

// The envelope and body header every command carries.
std::vector<std::uint8_t> command(std::size_t size, std::uint16_t secondCode, std::uint8_t kind, std::uint8_t subkind,
                                  std::int16_t address) {
  std::vector<std::uint8_t> d(size, 0);
  formats::writeBigEndian16(&d[0], static_cast<std::uint16_t>(size - 10));
  formats::writeBigEndian16(&d[2], 13);
  formats::writeBigEndian16(&d[4], secondCode);
  formats::writeBigEndian16(&d[6], 0x8003);
  formats::writeBigEndian16(&d[8], kCommandGroup);
  d[12] = kind;
  d[13] = subkind;
  formats::writeBigEndian16(&d[14], static_cast<std::uint16_t>(address));
  return d;
}

}  // namespace

std::optional<DecodedStatus> DecodeStatus(std::span<const std::uint8_t> d) {
  if (d.size() < kStatusSize)
    return std::nullopt;
  DecodedStatus s{d[13], {}};
  s.record.address = static_cast<std::int16_t>(formats::readBigEndian16(&d[14]));
  for (int n = 0; n < 40; ++n) s.record.values[static_cast<std::size_t>(n)] = (d[16 + n / 8] >> (n % 8)) & 1;
  return s;
}

std::vector<std::uint8_t> BuildLamps(std::int16_t address, std::uint8_t leftLamp, std::uint8_t rightLamp) {
  auto d = command(18, 60, 'x', 1, address);
  d[16] = leftLamp;
  d[17] = rightLamp;
  return d;
}

std::vector<std::uint8_t> BuildDisplayText(std::int16_t address, std::int16_t displayNumber, std::string_view text) {
  auto d = command(50, 60, 'x', 2, address);
  formats::writeBigEndian16(&d[16], static_cast<std::uint16_t>(displayNumber));
  for (std::size_t i = 0; i < 32; ++i) d[18 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
  return d;
}

std::vector<std::uint8_t> BuildRelays(std::int16_t address, int arraySize, std::span<const std::int16_t> statusArr) {
  suite::common::Check(arraySize == 40 && statusArr.size() == 40, "arraySize == 40");
  auto d = command(56, 51, 'q', 4, address);
  for (std::size_t o = 0; o < 40; ++o) {
    suite::common::Check(statusArr[o] == 0 || statusArr[o] == 1, "statusArr[ o ] == 0 || statusArr[ o ] == 1");
    d[16 + o] = static_cast<std::uint8_t>(statusArr[o]);
  }
  return d;
}

}  // namespace suite::keypad
