#include "RouterControl/core/time/sntpPacket.h"

namespace rc {
namespace {

constexpr std::uint64_t kEpochOffset = 2208988800u;  // seconds from 1900 to 1970
constexpr std::size_t kOriginateAt = 24;
constexpr std::size_t kTransmitAt = 40;

std::uint64_t Get64(const std::uint8_t* at) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | at[i];
  return value;
}

void Put64(std::uint8_t* at, std::uint64_t value) {
  for (int i = 7; i >= 0; --i, value >>= 8) at[i] = static_cast<std::uint8_t>(value);
}

}  // namespace

std::array<std::uint8_t, SntpPacket::kBytes> SntpPacket::Request(std::uint64_t nonce) {
  std::array<std::uint8_t, kBytes> packet{};
  packet[0] = 0 << 6 | 4 << 3 | 3;  // no leap warning, version 4, client
  Put64(packet.data() + kTransmitAt, nonce);
  return packet;
}

SntpPacket::Reply SntpPacket::Parse(std::span<const std::uint8_t> reply, std::uint64_t nonce, timespec& serverTime) {
  if (reply.size() < kBytes) return Reply::BAD;
  const int leap = reply[0] >> 6, version = reply[0] >> 3 & 7, mode = reply[0] & 7;
  const std::uint64_t transmit = Get64(reply.data() + kTransmitAt);
  if (mode != 4 || version < 1 || version > 4 || Get64(reply.data() + kOriginateAt) != nonce) return Reply::BAD;
  if (leap == 3 || reply[1] == 0) return Reply::UNSYNCHRONISED;
  if (transmit == 0) return Reply::BAD;
  serverTime = FromNtp(transmit);
  return Reply::OK;
}

std::uint64_t SntpPacket::ToNtp(const timespec& t) {
  const std::uint64_t seconds = static_cast<std::uint64_t>(t.tv_sec) + kEpochOffset;
  const std::uint64_t fraction = (static_cast<std::uint64_t>(t.tv_nsec) << 32) / 1'000'000'000u;
  return seconds << 32 | (fraction & 0xFFFFFFFFu);
}

timespec SntpPacket::FromNtp(std::uint64_t stamp) {
  timespec t{};
  // Stamps of era 0 only: seconds since 1900 up to 2036.
  t.tv_sec = static_cast<std::time_t>((stamp >> 32) - kEpochOffset);
  t.tv_nsec = static_cast<long>(((stamp & 0xFFFFFFFFu) * 1'000'000'000u) >> 32);
  return t;
}

}  // namespace rc
