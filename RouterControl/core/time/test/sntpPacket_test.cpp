#include "RouterControl/core/time/sntpPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace rc {
namespace {

TEST(SntpPacket, RequestIsAVersion4ClientPacketCarryingTheNonce) {
  const auto request = SntpPacket::Request(0x0102030405060708ull);
  std::vector<std::uint8_t> expected(48, 0);
  expected[0] = 0x23;
  for (int i = 0; i < 8; ++i) expected[40 + i] = static_cast<std::uint8_t>(i + 1);
  EXPECT_EQ(std::vector<std::uint8_t>(request.begin(), request.end()), expected);
}

TEST(SntpPacket, RepliesAreChecked) {
  constexpr std::uint64_t kNonce = 0x1122334455667788ull;
  // 2027-01-15 08:00:00.5 UTC = 4'008'988'800 seconds since 1900 (0xEEF45080), fraction 0x80000000.
  auto reply = [](std::uint8_t first, std::uint8_t stratum, std::uint64_t originate) {
    std::vector<std::uint8_t> r(48, 0);
    r[0] = first;
    r[1] = stratum;
    for (int i = 0; i < 8; ++i) r[24 + i] = static_cast<std::uint8_t>(originate >> (56 - 8 * i));
    const std::uint8_t transmit[] = {0xEE, 0xF4, 0x50, 0x80, 0x80, 0, 0, 0};
    std::copy(std::begin(transmit), std::end(transmit), r.begin() + 40);
    return r;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    SntpPacket::Reply result;
  };
  const Case cases[] = {
      {"server reply", reply(0x24, 2, kNonce), SntpPacket::Reply::OK},
      {"version 3 server", reply(0x1C, 2, kNonce), SntpPacket::Reply::OK},
      {"clock not synchronised", reply(0xE4, 2, kNonce), SntpPacket::Reply::UNSYNCHRONISED},
      {"stratum 0", reply(0x24, 0, kNonce), SntpPacket::Reply::UNSYNCHRONISED},
      {"not our request", reply(0x24, 2, kNonce + 1), SntpPacket::Reply::BAD},
      {"a client packet", reply(0x23, 2, kNonce), SntpPacket::Reply::BAD},
      {"too short", std::vector<std::uint8_t>(47, 0), SntpPacket::Reply::BAD},
  };
  for (const Case& c : cases) {
    timespec t{};
    EXPECT_EQ(SntpPacket::Parse(c.bytes, kNonce, t), c.result) << c.what;
    if (c.result == SntpPacket::Reply::OK) {
      EXPECT_EQ(t.tv_sec, 1'800'000'000) << c.what;
      EXPECT_EQ(t.tv_nsec, 500'000'000) << c.what;
    }
  }
}

}  // namespace
}  // namespace rc
