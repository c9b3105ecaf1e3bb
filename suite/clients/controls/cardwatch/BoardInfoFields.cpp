#include "suite/clients/controls/cardwatch/BoardInfoFields.h"

namespace suite::controls {

namespace {

std::uint32_t le(std::span<const std::uint8_t> b, std::size_t at, std::size_t width) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < width; ++i)
    if (at + i < b.size())
      v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}
std::int16_t i16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(le(b, at, 2));
}
std::int32_t i32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int32_t>(le(b, at, 4));
}
// The characters of [at, at + width) that the bytes hold, up to the first NUL.
std::string text(std::span<const std::uint8_t> b, std::size_t at, std::size_t width) {
  std::string out;
  for (std::size_t i = at; i < at + width && i < b.size() && b[i] != 0; ++i) out += static_cast<char>(b[i]);
  return out;
}

}  // namespace

std::string EthernetText(std::span<const std::uint8_t> address) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (auto b : address) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

GeneralInfo ReadGeneralInfo(std::span<const std::uint8_t> b) {
  GeneralInfo g;
  g.appName = text(b, 0, 12);
  while (!g.appName.empty() && g.appName.back() == ' ') g.appName.pop_back();
  if (b.size() >= 18)
    g.address = EthernetText(b.subspan(12, 6));
  g.ticks = i32(b, 18);
  g.debugFlag = static_cast<std::int16_t>(le(b, 22, 1));
  g.version = text(b, 23, 65);
  return g;
}

MemoryInfo ReadMemoryInfo(std::span<const std::uint8_t> b) {
  return {le(b, 0, 4), le(b, 4, 4), le(b, 8, 4), le(b, 12, 4)};
}

CrcInfo ReadCrcInfo(std::span<const std::uint8_t> b) {
  return {i16(b, 0), i16(b, 2)};
}

HelloInfo ReadHelloInfo(std::span<const std::uint8_t> b) {
  return {i16(b, 4), i16(b, 6), i32(b, 8)};
}

PendingRebootInfo ReadPendingRebootInfo(std::span<const std::uint8_t> b) {
  return {static_cast<std::int16_t>(le(b, 0, 1)), static_cast<std::int16_t>(le(b, 1, 1))};
}

RemapInfo ReadRemapInfo(std::span<const std::uint8_t> b) {
  const auto byte = [&](std::size_t at) { return static_cast<std::int16_t>(le(b, at, 1)); };
  return {byte(0), byte(1), i16(b, 2), i16(b, 4), byte(6), byte(7)};
}

IoSetInfo ReadIoSetInfo(std::span<const std::uint8_t> b) {
  return {static_cast<std::int16_t>(le(b, 0, 1)), static_cast<std::int16_t>(le(b, 1, 1)), i16(b, 2)};
}

}  // namespace suite::controls
