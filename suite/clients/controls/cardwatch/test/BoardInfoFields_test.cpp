#include "suite/clients/controls/cardwatch/BoardInfoFields.h"

#include <gtest/gtest.h>

#include <vector>

namespace suite::controls {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The general information as the board status server keeps it: name, Ethernet address,
// ticks (little-endian), debug flag, version text.
TEST(BoardInfoFields, GeneralInformationReadsItsFields) {
  Bytes b(88, 0);
  const std::string name = "RCTL        ", version = "2.1 (lab)";
  std::copy(name.begin(), name.end(), b.begin());
  const Bytes mac = {0x00, 0x00, 0x0A, 0x0A, 0x01, 0x0B};
  std::copy(mac.begin(), mac.end(), b.begin() + 12);
  b[18] = 0x10, b[19] = 0x27;  // 10000
  b[22] = 1;
  std::copy(version.begin(), version.end(), b.begin() + 23);
  const auto g = ReadGeneralInfo(b);
  EXPECT_EQ(g.appName, "RCTL");
  EXPECT_EQ(g.address, "00000A0A010B");
  EXPECT_EQ(g.ticks, 10000);
  EXPECT_EQ(g.debugFlag, 1);
  EXPECT_EQ(g.version, "2.1 (lab)");
}

TEST(BoardInfoFields, EachKindReadsItsValues) {
  // Free bytes are unsigned 32-bit: a board with 4 GB free reports numbers above 2^31.
  const Bytes memory = {1, 0, 0, 0, 0x00, 0x00, 0x42, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0};
  const auto m = ReadMemoryInfo(memory);
  EXPECT_EQ((std::vector<std::uint32_t>{m.app, m.heap, m.list, m.persistent}),
            (std::vector<std::uint32_t>{1, 4014080000u, 4294967295u, 256}));
  const auto c = ReadCrcInfo(Bytes{0x34, 0x12, 0xCD, 0xAB});
  EXPECT_EQ(c.code, 0x1234);
  EXPECT_EQ(static_cast<std::uint16_t>(c.config), 0xABCD);
  const auto h = ReadHelloInfo(Bytes{0, 0, 0, 0, 0x01, 0x10, 6, 0, 100, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(h.state, 0x1001);
  EXPECT_EQ(h.timeSource, 6);
  EXPECT_EQ(h.ticks, 100);
  const auto p = ReadPendingRebootInfo(Bytes{1, 0});
  EXPECT_EQ(p.code, 1);
  EXPECT_EQ(p.config, 0);
}

// Bytes shorter than their kind (a server that sends less) read as zero and empty text,
// never beyond what came.
TEST(BoardInfoFields, ShortBytesReadAsZero) {
  const Bytes three = {'A', 'B', 'C'};
  const auto g = ReadGeneralInfo(three);
  EXPECT_EQ(g.appName, "ABC");
  EXPECT_EQ(g.address, "");
  EXPECT_EQ(g.ticks, 0);
  EXPECT_EQ(g.version, "");
  EXPECT_EQ(ReadMemoryInfo(Bytes{5}).app, 5u);
  EXPECT_EQ(ReadHelloInfo({}).ticks, 0);
}

}  // namespace
}  // namespace suite::controls
