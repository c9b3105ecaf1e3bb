#include "formats/lanEnvelope.h"

#include "formats/lanAddress.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using formats::LanBodyHeader;
using formats::LanEnvelope;

// A PC's logical switch request: body 260, source code 13, destination code 25,
// reply group 0x8051, request group 0x8020; then flags 0, reserved 0, kind '1', subkind 1.
constexpr std::array<std::uint8_t, 14> kSwitchRequestHead = {0x01, 0x04, 0x00, 0x0D, 0x00, 0x19, 0x80,
                                                             0x51, 0x80, 0x20, 0x00, 0x00, 0x31, 0x01};
constexpr LanEnvelope kSwitchRequest{260, 13, 25, 0x8051, 0x8020};

TEST(LanEnvelope, EncodesAndDecodesTheSwitchRequestFixture) {
  std::array<std::uint8_t, 14> out{};
  kSwitchRequest.encode(std::span(out).first<10>());
  LanBodyHeader{0, 0, 49, 1}.encode(std::span(out).subspan<10, 4>());
  EXPECT_EQ(out, kSwitchRequestHead);

  EXPECT_EQ(LanEnvelope::decode(kSwitchRequestHead), kSwitchRequest);
  EXPECT_EQ(LanBodyHeader::decode(kSwitchRequestHead), (LanBodyHeader{0, 0, 49, 1}));
}

TEST(LanEnvelope, ReplySwapsCodesAndAddresses) {
  const LanEnvelope reply = kSwitchRequest.replyEnvelope(40);
  EXPECT_EQ(reply.sourceCode, 25);
  EXPECT_EQ(reply.destinationCode, 13);
  EXPECT_EQ(reply.destinationAddress, 0x8051);
  EXPECT_EQ(reply.sourceAddress, 0x8020);
  EXPECT_EQ(reply.bodyLength, 40);
}

TEST(LanEnvelope, ShortDatagramsHaveNoEnvelopeOrBodyHeader) {
  const std::vector<std::uint8_t> nine(kSwitchRequestHead.begin(), kSwitchRequestHead.begin() + 9);
  const std::vector<std::uint8_t> thirteen(kSwitchRequestHead.begin(), kSwitchRequestHead.begin() + 13);
  EXPECT_FALSE(LanEnvelope::decode(nine));
  EXPECT_TRUE(LanEnvelope::decode(thirteen));
  EXPECT_FALSE(LanBodyHeader::decode(thirteen));
}

TEST(LanAddress, GroupAddressesMapOntoTheirMulticastGroups) {
  struct Case {
    std::uint16_t address;
    bool group;
    std::uint32_t ip;
  };
  const Case cases[] = {
      {0x8000, true, 0xE1000000},  // 225.0.0.0
      {0x8003, true, 0xE1000003},  // 225.0.0.3
      {0x8050, true, 0xE1000050},  // 225.0.0.80
      {0x8100, true, 0xE1000100},  // 225.0.1.0
      {0xFFFF, true, 0xE1007FFF},  // 225.0.127.255
      {0x7FFF, false, 0},         {0x0000, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formats::isGroupAddress(c.address), c.group) << std::hex << c.address;
    if (c.group) {
      EXPECT_EQ(formats::groupAddressToIp(c.address), c.ip) << std::hex << c.address;
    }
  }
  EXPECT_TRUE(formats::isMulticastIp(0xE0000000));
  EXPECT_TRUE(formats::isMulticastIp(0xEFFFFFFF));
  EXPECT_FALSE(formats::isMulticastIp(0xDFFFFFFF));
  EXPECT_FALSE(formats::isMulticastIp(0xF0000000));
}

}  // namespace
