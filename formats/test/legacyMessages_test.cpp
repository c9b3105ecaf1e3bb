#include "formats/legacyMessages.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "formats/lanEnvelope.h"
#include "formats/test/legacyMessageFixtures.h"

namespace {

using namespace formats::legacy;
namespace fx = formats::fixtures;

std::span<const std::uint8_t> bodyOf(const std::vector<std::uint8_t>& d) {
  return std::span(d).subspan(formats::kLanEnvelopeSize);
}

TEST(LegacyMessages, SwitchRequestsAreEightBytesPlusFourteenPerEntry) {
  EXPECT_EQ(fx::boardSwitchRequest(18).size() - 10, 260u);
  EXPECT_EQ(fx::boardSwitchRequest(3).size() - 10, 50u);
  EXPECT_EQ(switchBodyLength(18), 260u);
  EXPECT_EQ(switchBodyLength(3), 50u);
  EXPECT_EQ(lockBodyLength(21), 260u);
  EXPECT_EQ(lockBodyLength(51), 620u);
  EXPECT_EQ(statusBodyLength(51), 620u);

  // The PC's take reads back as the entry it was typed from.
  const auto take = fx::pcTakeRequest();
  const auto header = BodyHeader::decode(bodyOf(take));
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, (BodyHeader{0, kKindSwitch, kSubLogical, 0, 1}));
  EXPECT_EQ(SwitchEntry::decode(&take[18]), (SwitchEntry{0, 1, 0, 7, 3, 5, 0}));
  std::array<std::uint8_t, 14> out{};
  SwitchEntry{0, 1, 0, 7, 3, 5, 0}.encode(out.data());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), take.begin() + 18));
}

TEST(LegacyMessages, HalloCarriesTheActiveStateWordAtOffsetFour) {
  for (bool active : {true, false}) {
    std::array<std::uint8_t, kHalloSize> out{};
    Hallo{active ? Hallo::kActive : Hallo::kStandby, 6, 0x00012345, 0}.encode(out);
    const auto fixture = fx::hallo(active);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), fixture.begin() + 10)) << active;
    EXPECT_EQ(out[4], active ? 0x10 : 0x01);
    EXPECT_EQ(out[5], 0x01);
  }
}

TEST(LegacyMessages, StatusWordLeavesWithItsTopFourBitsCleared) {
  std::array<std::uint8_t, kStatusEntrySize> out{};
  StatusEntry{0, 0xF001, 2, 4, 9, 7}.encode(out.data());
  const auto fixture = fx::statusUpdateOfBoard2();
  EXPECT_TRUE(std::equal(out.begin(), out.end(), fixture.begin() + 18));
  EXPECT_EQ(StatusEntry::decode(out.data()).status, 0x0001);
}

TEST(LegacyMessages, UnsetBytesOfFixedBodiesAreZero) {
  std::array<std::uint8_t, 60> response;
  response.fill(0xAA);
  encodePhysicalStatusResponse({0, 1, 0, 0, 3, 7, 5}, response);
  const std::array<std::uint8_t, 16> entry = {0, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0, 7, 0, 5, 0xFF, 0xFF};
  EXPECT_TRUE(std::equal(entry.begin(), entry.end(), response.begin() + 12));
  for (std::size_t i : {4, 5, 6, 7, 8, 9, 10, 28, 40, 59}) EXPECT_EQ(response[i], 0) << i;
  EXPECT_EQ(response[11], 1);

  std::array<std::uint8_t, kInitStatusEndSize> end;
  end.fill(0xAA);
  encodeInitStatusEnd(end);
  const auto fixture = fx::initStatusEndOfBoard2();
  EXPECT_TRUE(std::equal(end.begin(), end.end(), fixture.begin() + 10));
  std::array<std::uint8_t, kAllStatusSize> all;
  all.fill(0xAA);
  encodeAllStatusRequest(all);
  EXPECT_EQ(all, (std::array<std::uint8_t, 12>{0, 0, '7', 1, 0, 0, 0, 0, 0, 0, 0, 0}));

  // The words a board's partner reads, in the bytes the other readers pass over.
  encodeAllStatusRequest(all, 0x01020304);
  EXPECT_EQ(all, (std::array<std::uint8_t, 12>{0, 0, '7', 1, 1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(allStatusRequestWord(all), 0x01020304u);
  EXPECT_EQ(allStatusRequestWord(std::span(all).first(7)), 0u) << "a short request has none";
  encodeInitStatusEnd(end, {0x0A0B0C0D, 9});
  EXPECT_TRUE(std::equal(end.begin(), end.begin() + 8, fixture.begin() + 10));
  const auto words = InitStatusEnd::decode(end);
  ASSERT_TRUE(words);
  EXPECT_EQ(words->request, 0x0A0B0C0Du);
  EXPECT_EQ(words->stamp, 9u);
  EXPECT_FALSE(InitStatusEnd::decode(std::span(end).first(15))) << "a short end has none";
}

TEST(LegacyMessages, BodyCheckDropsCountsThatDoNotFit) {
  struct Case {
    std::vector<std::uint8_t> body;
    BodyFault fault;
  };
  auto withCount = [](std::vector<std::uint8_t> d, std::uint16_t n) {
    d[16] = static_cast<std::uint8_t>(n >> 8), d[17] = static_cast<std::uint8_t>(n);
    return std::vector<std::uint8_t>(d.begin() + 10, d.end());
  };
  // The body of a datagram without its last `drop` bytes.
  auto cut = [](const std::vector<std::uint8_t>& d, std::size_t drop) {
    return std::vector<std::uint8_t>(d.begin() + 10, d.end() - static_cast<std::ptrdiff_t>(drop));
  };
  std::vector<std::uint8_t> padded = fx::boardSwitchRequest(1);
  padded.resize(270, 0xFF);  // the PC's 260-byte requests, counted entries first
  const Case cases[] = {
      {withCount(fx::pcTakeRequest(), 1), BodyFault::kNone},
      {withCount(fx::pcTakeRequest(), 2), BodyFault::kCountBeyondBytes},
      {withCount(fx::boardSwitchRequest(18), 18), BodyFault::kNone},
      {withCount(padded, 18), BodyFault::kNone},
      {withCount(padded, 19), BodyFault::kCountBeyondLimit},
      {withCount(fx::pcLockRequest(), 22), BodyFault::kCountBeyondLimit},
      {withCount(fx::statusUpdateOfBoard2(), 0xFFFF), BodyFault::kCountBeyondLimit},
      {{0x00, 0x00, 0x31}, BodyFault::kShort},
      {cut(fx::hallo(true), 1), BodyFault::kShort},
      {cut(fx::physicalStatusRequest(), 2), BodyFault::kShort},
      {cut(fx::optoMainB(), 0), BodyFault::kNone},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(checkBody(cases[i].body), cases[i].fault) << "case " << i;
  }
}

TEST(LegacyMessages, ModeCodesBecomeModeWords) {
  const std::pair<std::uint16_t, std::uint16_t> table[] = {{1, 0x0001}, {5, 0x0100}, {6, 0x0200}, {0, 0}, {2, 0}};
  for (auto [code, word] : table) EXPECT_EQ(modeWord(code), word) << code;
}

}  // namespace
