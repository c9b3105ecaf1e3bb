#include "suite/lib/CorvaneSocket/messages/RawPacket.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace suite::socket {
namespace {

// Packet `n`'s data: its length and bytes differ from its neighbours'.
std::vector<std::uint8_t> dataOf(std::size_t n) {
  std::vector<std::uint8_t> d(1 + n % 150);
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(n * 31 + i);
  return d;
}

std::vector<std::unique_ptr<RawPacket>> make(std::size_t from, std::size_t count) {
  std::vector<std::unique_ptr<RawPacket>> made;
  for (std::size_t n = from; n < from + count; ++n)
    made.push_back(std::make_unique<RawPacket>(sockaddr_in{}, dataOf(n), 3, n));
  return made;
}

void expectWhole(std::span<const std::unique_ptr<RawPacket>> packets, std::size_t from) {
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const auto d = dataOf(from + i);
    ASSERT_EQ(std::vector<std::uint8_t>(packets[i]->GetBytes().begin(), packets[i]->GetBytes().end()), d) << i;
    EXPECT_EQ(packets[i]->GetTime(), from + i);
    EXPECT_TRUE(packets[i]->IsDone());
  }
}

// The memory of packets let go is kept for the thread's next ones: packets made from it, more
// than are kept, on threads that end and across threads, each hold what they were made with while
// the others come and go.
TEST(RawPacket, PacketsMadeFromTheMemoryOfThoseLetGoHoldTheirOwnData) {
  std::vector<std::unique_ptr<RawPacket>> handedOver;
  std::thread([&] {
    auto first = make(0, 600);
    first.erase(first.begin() + 100, first.begin() + 500);  // let go in the middle, kept at the ends
    auto second = make(1000, 600);
    expectWhole(second, 1000);
    expectWhole(std::span(first).first(100), 0);
    handedOver = make(2000, 300);
  }).join();
  expectWhole(handedOver, 2000);
  handedOver.clear();  // let go on another thread than the one that made them
  auto again = make(3000, 300);
  auto copy = std::make_unique<RawPacket>(*again[7]);
  again.clear();
  EXPECT_EQ(std::vector<std::uint8_t>(copy->GetBytes().begin(), copy->GetBytes().end()), dataOf(3007));
}

}  // namespace
}  // namespace suite::socket
