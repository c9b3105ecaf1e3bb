#include "suite/lib/CorvaneSocket/messages/LogicalOutputStatus.h"

#include "formats/lanEnvelope.h"
#include "formats/test/lanMessageFixtures.h"
#include "suite/lib/CorvaneSocket/SocketError.h"

#include <gtest/gtest.h>

#include <vector>

namespace suite::socket {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LogicalOutputStatus, ReadsEveryFieldOfTheSharedFixture) {
  const Bytes reply = formats::fixtures::logicalOutputStatusThreeEntries();
  const LogicalOutputStatus status(reply);
  ASSERT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.GetStatusFlag(0), 1);
  EXPECT_EQ(status.GetLogicalLevel(1), 2);
  EXPECT_EQ(status.GetLogicalOutput(1), 200);
  EXPECT_EQ(status.GetLogicalInput(1), 20);
  EXPECT_EQ(status.GetResponseCode(2), 5);
  EXPECT_EQ(status.GetLogicalOutput(2), 300);
  EXPECT_EQ(status.GetPanel(2), 8);
  // Beyond the count.
  EXPECT_EQ(status.GetLogicalOutput(3), 0xFFFF);
  EXPECT_EQ(status.GetResponseCode(3), 0xFFFF);
  EXPECT_EQ(status.GetStatusFlag(3), 0);
}

Bytes withCount(std::size_t size, std::uint16_t count) {
  Bytes d = formats::fixtures::logicalOutputStatusThreeEntries();
  d.resize(size, 0);
  if (size >= 18)
    formats::writeBigEndian16(&d[16], count);
  return d;
}

// Any host on the network can send a router status; its entry count must never make
// the decoder read past the bytes that arrived.
TEST(LogicalOutputStatus, RefusesDatagramsItsCountDoesNotFit) {
  struct Case {
    const char* name;
    Bytes datagram;
    bool accepted;
  };
  const Case cases[] = {
      {"empty", {}, false},
      {"envelope only", withCount(10, 0), false},
      {"one byte short of the count", withCount(17, 0), false},
      {"head without entries", withCount(18, 0), true},
      {"three entries, last one cut short", withCount(53, 3), false},
      {"three entries exactly", withCount(54, 3), true},
      {"count beyond the datagram", withCount(54, 4000), false},
      {"51 entries in 630 bytes", withCount(630, 51), true},
      {"52 entries claimed", withCount(642, 52), false},
      {"oversized datagram", withCount(1500, 3), false},
  };
  for (const Case& c : cases) {
    bool accepted = true;
    try {
      LogicalOutputStatus status(c.datagram);
      (void)status.GetLogicalOutput(static_cast<std::uint16_t>(status.GetCount() - 1));
    } catch (const SocketException&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, c.accepted) << c.name;
  }
}

}  // namespace
}  // namespace suite::socket
