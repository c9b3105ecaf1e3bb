#include "RouterControl/KX7000_BSP/serial/escpLine.h"

#include <gtest/gtest.h>

namespace bsp::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(EscpLine, ReplyFramesCarryCountBodyAndChecksum) {
  const Bytes body = {0x23, 0x01, 0x41, 0x00, 0x02};
  EXPECT_EQ(escpEncodeReply(body.data(), body.size()), (Bytes{0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94}));
  EXPECT_EQ(escpEncodeReply(nullptr, 0), (Bytes{0x02, 0x00, 0x00}));
  const Bytes big(300, 1);
  const Bytes frames = escpEncodeReply(big.data(), big.size());
  ASSERT_EQ(frames.size(), 255u + 3 + 45 + 3);
  EXPECT_EQ(frames[1], 255);
  EXPECT_EQ(frames[258], 0x02);
  EXPECT_EQ(frames[259], 45);
}

TEST(EscpLine, PanelFramesAreReassembledAndBadOnesSkipped) {
  const Bytes frame = {0x02, 0x04, 0x02, 0x22, 0x41, 0x97};  // address 4, body 22 41
  struct Case {
    const char* what;
    Bytes line;
    std::size_t cut;  // fed in two pieces at this offset
    std::size_t frames;
    std::uint32_t bad, skipped;
  } cases[] = {
      {"whole", frame, frame.size(), 1, 0, 0},
      {"cut in the count", frame, 2, 1, 0, 0},
      {"cut before the checksum", frame, 5, 1, 0, 0},
      {"noise first", Bytes{0x55, 0xAA, 0x02, 0x04, 0x02, 0x22, 0x41, 0x97}, 1, 1, 0, 2},
      // After the bad frame the 02 inside it starts a frame that waits for 0x22 more bytes.
      {"bad checksum", Bytes{0x02, 0x04, 0x02, 0x22, 0x41, 0x98}, 6, 0, 1, 1},
      {"address 17", Bytes{0x02, 0x11, 0x00, 0xEF}, 4, 0, 1, 3},
      {"address 0", Bytes{0x02, 0x00, 0x00, 0x00}, 4, 0, 1, 3},
      {"a bad frame, then a good one", Bytes{0x02, 0x01, 0x00, 0x00, 0x02, 0x04, 0x02, 0x22, 0x41, 0x97}, 3, 1, 1, 3},
  };
  for (const Case& c : cases) {
    EscpReader reader;
    auto first = reader.Feed(c.line.data(), c.cut);
    auto second = reader.Feed(c.line.data() + c.cut, c.line.size() - c.cut);
    first.insert(first.end(), second.begin(), second.end());
    ASSERT_EQ(first.size(), c.frames) << c.what;
    if (c.frames == 1) {
      EXPECT_EQ(first[0].address, 4) << c.what;
      EXPECT_EQ(first[0].body, (Bytes{0x22, 0x41})) << c.what;
    }
    EXPECT_EQ(reader.BadFrames(), c.bad) << c.what;
    EXPECT_EQ(reader.SkippedBytes(), c.skipped) << c.what;
  }
}

}  // namespace
}  // namespace bsp::test
