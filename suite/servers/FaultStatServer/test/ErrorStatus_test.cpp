#include "suite/servers/FaultStatServer/ErrorStatus.h"

#include <gtest/gtest.h>

#include <vector>

namespace suite::faultstat {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ErrorStatus, ReadsTheLayoutAndRefusesWhatRunsPastTheEnd) {
  // Board 3 reports mask 0x10 and "disc".
  const Bytes disc{0x00, 0x0e, 0, 0, 0, 0,    0x00, 0x03, 0x80, 0x03, 0,   0,
                   0xf1, 0x01, 0, 0, 0, 0x10, 0,    4,    'd',  'i',  's', 'c'};
  auto s = DecodeErrorStatus(disc);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->boardNumber, 3);
  EXPECT_EQ(s->errorMask, 0x10);
  EXPECT_EQ(s->messageSize, 4);
  EXPECT_EQ(std::string(s->message.begin(), s->message.end()), "disc");

  struct Case {
    std::size_t keep;    // bytes of the datagram kept
    std::uint16_t size;  // message size written at 18
    bool decoded;
    const char* why;
  } cases[] = {
      {20, 0, true, "message size 0"},     {19, 0, false, "shorter than 20 bytes"}, {24, 5, false, "size past the end"},
      {24, 4, true, "exactly to the end"}, {24, 0xFFFF, false, "a size of 65535"},
  };
  for (const auto& c : cases) {
    Bytes d(disc.begin(), disc.begin() + static_cast<long>(c.keep));
    if (d.size() >= 20) {
      d[18] = static_cast<std::uint8_t>(c.size >> 8);
      d[19] = static_cast<std::uint8_t>(c.size);
    }
    auto r = DecodeErrorStatus(d);
    EXPECT_EQ(r.has_value(), c.decoded) << c.why;
    if (r) {
      EXPECT_EQ(r->message.size(), c.size) << c.why;
    }
  }
  // A negative mask stays signed.
  Bytes negative = disc;
  negative[14] = 0x80;
  EXPECT_LT(DecodeErrorStatus(negative)->errorMask, 0);
}

}  // namespace
}  // namespace suite::faultstat
