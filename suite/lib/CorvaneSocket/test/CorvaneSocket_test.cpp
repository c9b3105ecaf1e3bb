#include "suite/lib/CorvaneSocket/CorvaneSocket.h"

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "suite/lib/CorvaneSocket/test/SocketTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace suite::socket {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::eventually;
constexpr std::uint32_t kLoopback = 0x7F000001;

// A datagram of `size` bytes with envelope and body header; the rest zero.
Bytes datagram(std::size_t size, formats::LanEnvelope envelope, formats::LanBodyHeader header) {
  Bytes d(std::max<std::size_t>(size, 14), 0);
  envelope.encode(std::span(d).first<10>());
  header.encode(std::span(d).subspan<10, 4>());
  d.resize(size);
  return d;
}

class CorvaneSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!net_.available())
      GTEST_SKIP() << net_.reason();
  }
  static std::string refusal(const std::function<void()>& call) {
    try {
      call();
    } catch (const SocketException& e) {
      return e.what();
    }
    return "";
  }

  platform::registry::testing::TempRoot root_;
  testing::NetNamespace net_;
};

TEST_F(CorvaneSocketTest, FilterIdsReuseTheLowestFreeSlot) {
  CorvaneSocket socket(false, 0);
  testing::RecordingTarget target;
  EXPECT_EQ(socket.AddFilteredNotify(&target, "F", {}), 0);
  EXPECT_EQ(socket.AddFilteredNotify(&target, "F", {}), 1);
  EXPECT_EQ(socket.AddFilteredNotify(&target, "F", {}), 2);
  socket.RemoveFilteredNotify(1);
  EXPECT_EQ(socket.AddFilteredNotify(&target, "F", {}), 1);
  EXPECT_EQ(socket.AddFilteredNotify(&target, "F", {}), 3);
  EXPECT_EQ(socket.GetFilteredPacket(3), nullptr);

  socket.RemoveFilteredNotify(3);
  EXPECT_NE(
      refusal([&] { socket.RemoveFilteredNotify(3); }).find("Bad NOTIFY_ID in CorvaneSocket::RemoveFilteredNotify"),
      std::string::npos);
  EXPECT_NE(refusal([&] { socket.GetFilteredPacket(-1); }).find("Bad NOTIFY_ID in CorvaneSocket::GetFilteredPacket"),
            std::string::npos);
  EXPECT_NE(refusal([&] { socket.GetFilteredPacket(40); }).find("Bad NOTIFY_ID"), std::string::npos);
}

TEST_F(CorvaneSocketTest, CommunicationPortComesFromTheSettings) {
  EXPECT_EQ(refusal([] { CorvaneSocket socket; }),
            "Could not get communication port in CorvaneRegistry::GetCommunicationPort");
  platform::registry::SettingsStore store;
  store.setNumber(platform::registry::Hive::LocalMachine, CorvaneRegistry::kNetworkKey, "Communication Port", 70000);
  EXPECT_EQ(refusal([] { CorvaneSocket socket; }),
            "Could not get communication port in CorvaneRegistry::GetCommunicationPort");
  store.setNumber(platform::registry::Hive::LocalMachine, CorvaneRegistry::kNetworkKey, "Communication Port", 0x1F00);
  CorvaneSocket socket;
  EXPECT_EQ(socket.GetPort(), 0x1F00);
}

// Each datagram reaches every filter it matches, as its own copy with its own
// notification, in arrival order; fields a datagram does not hold never match.
TEST_F(CorvaneSocketTest, DatagramsReachEveryMatchingFilterOnlyOnTheirOwnBytes) {
  CorvaneSocket sender(false, 0), listener(false, 0);
  testing::RecordingTarget target;
  FilterSpec all;
  FilterSpec status{FILTER_FLAGS | FILTER_KIND, {}, 0x80, 50, 0};
  FilterSpec kindZero{FILTER_KIND, {}, 0, 0, 0};
  FilterSpec boards{FILTER_DESTINATION_ADDRESS, {0, 0, 0, 0, 0x8006}, 0, 0, 0};
  const int allId = listener.AddFilteredNotify(&target, "ROUTER", all);
  const int statusId = listener.AddFilteredNotify(&target, "ROUTER", status);
  const int kindZeroId = listener.AddFilteredNotify(&target, "ROUTER", kindZero);
  const int boardsId = listener.AddFilteredNotify(&target, "BOARDS", boards);

  const std::vector<Bytes> sent = {
      datagram(40, {30, 25, 13, 1, 0x8050}, {0x80, 0, 50, 1}),  // status: all, status
      datagram(12, {0, 0, 0, 0, 0}, {}),                        // short: all (kind 0 was never received)
      datagram(14, {4, 0, 0, 0, 0x8006}, {0, 0, 0, 0}),         // hello: all, kind 0, boards
      datagram(9, {0, 0, 0, 0, 0x8006}, {}),                    // cut inside the destination: all
  };
  for (const Bytes& d : sent) sender.SendTo(kLoopback, listener.GetPort(), d);

  const auto told = target.waitFor(7);
  ASSERT_EQ(told.size(), 7u);
  const std::vector<std::pair<int, unsigned>> expected = {{allId, 1},      {statusId, 1}, {allId, 2}, {allId, 3},
                                                          {kindZeroId, 1}, {boardsId, 1}, {allId, 4}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(told[i].lParam, expected[i].first) << i;
    EXPECT_EQ(told[i].wParam, expected[i].second) << i;
    EXPECT_EQ(told[i].message, RegisterMessage(expected[i].first == boardsId ? "BOARDS" : "ROUTER")) << i;
  }
  for (const Bytes& d : sent) {
    auto copy = listener.GetFilteredPacket(allId);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Bytes(copy->GetBytes().begin(), copy->GetBytes().end()), d);
  }
  EXPECT_EQ(listener.GetFilteredPacket(statusId)->GetLength(), 40);
  EXPECT_EQ(listener.GetFilteredPacket(kindZeroId)->GetLength(), 14);
  EXPECT_EQ(listener.GetFilteredPacket(boardsId)->GetLength(), 14);
  EXPECT_EQ(listener.GetFilteredPacket(boardsId), nullptr);
}

// Short data is kept within the packet and long data on the heap: each length, about the bound
// between them and up to the longest received, reaches both filters whole, as the packet itself
// (the last filter) and as its copy (the first).
TEST_F(CorvaneSocketTest, DatagramsOfEveryLengthReachEachFilterWhole) {
  CorvaneSocket sender(false, 0), listener(false, 0);
  testing::RecordingTarget target;
  const int first = listener.AddFilteredNotify(&target, "FIRST", {});
  const int last = listener.AddFilteredNotify(&target, "LAST", {});
  std::vector<Bytes> sent;
  for (std::size_t length : {1, 20, 95, 96, 97, 200, 1500}) {
    Bytes d(length);
    for (std::size_t i = 0; i < length; ++i) d[i] = static_cast<std::uint8_t>(i * 7 + length);
    sent.push_back(d);
    sender.SendTo(kLoopback, listener.GetPort(), d);
    // One at a time, so that each is read alone and in order.
    ASSERT_EQ(target.waitFor(2 * sent.size()).size(), 2 * sent.size());
  }
  for (int id : {first, last})
    for (const Bytes& d : sent) {
      auto packet = listener.GetFilteredPacket(id);
      ASSERT_NE(packet, nullptr);
      EXPECT_EQ(Bytes(packet->GetBytes().begin(), packet->GetBytes().end()), d) << "filter " << id;
      EXPECT_TRUE(packet->IsDone());
    }
}

TEST_F(CorvaneSocketTest, WithoutFiltersPacketsWaitUnlessDrained) {
  CorvaneSocket sender(false, 0), keeping(false, 0), draining(true, 0);
  auto keptArrived = keeping.NotifyMe(nullptr, "kept");
  auto drainedArrived = draining.NotifyMe(nullptr, "drained");
  sender.SendTo(kLoopback, keeping.GetPort(), Bytes{1, 2, 3});
  sender.SendTo(kLoopback, draining.GetPort(), Bytes{1, 2, 3});
  ASSERT_TRUE(keptArrived->Wait(testing::kBound));
  ASSERT_TRUE(drainedArrived->Wait(testing::kBound));
  EXPECT_TRUE(eventually([&] { return !draining.IsPacketAvailable(); }));
  ASSERT_TRUE(keeping.IsPacketAvailable());
  EXPECT_EQ(keeping.GetRawPacket()->GetLength(), 3);
}

TEST_F(CorvaneSocketTest, FullFilterQueueDropsCopiesAndLogsThem) {
  const std::size_t start = testing::logSize();
  CorvaneSocket sender(false, 0), listener(false, 0);
  listener.SetFilterQueueLimit(2);
  testing::RecordingTarget target;
  const int slow = listener.AddFilteredNotify(&target, "SLOW", {});
  for (std::uint8_t i = 1; i <= 4; ++i) sender.SendTo(kLoopback, listener.GetPort(), Bytes{i});
  ASSERT_TRUE(eventually([&] { return listener.GetFilterDrops(slow) == 2; }));
  EXPECT_EQ(target.waitFor(2).size(), 2u);
  EXPECT_EQ(listener.GetFilteredPacket(slow)->GetData()[0], 1);
  EXPECT_EQ(listener.GetFilteredPacket(slow)->GetData()[0], 2);
  EXPECT_EQ(listener.GetFilteredPacket(slow), nullptr);
  EXPECT_NE(testing::logSince(start).find("Filter 0 queue full"), std::string::npos);
}

}  // namespace
}  // namespace suite::socket
