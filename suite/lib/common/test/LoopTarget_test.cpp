#include "suite/lib/common/LoopTarget.h"

#include <gtest/gtest.h>
#include <kj/async-io.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/test/TempRoot.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"

namespace suite::common {
namespace {

using namespace platform::com;

class LoopTargetOnLoop : public ::testing::Test {
 protected:
  ~LoopTargetOnLoop() noexcept override = default;
  // Turns the loop until `done`, taking in what other threads posted.
  template <typename F>
  void turnUntil(F&& done) {
    while (!done()) {
      auto paf = kj::newPromiseAndFulfiller<void>();
      loop.post(
          [f = std::make_shared<kj::Own<kj::PromiseFulfiller<void>>>(kj::mv(paf.fulfiller))] { (*f)->fulfill(); });
      paf.promise.wait(io.waitScope);
    }
  }

  kj::AsyncIoContext io = kj::setupAsyncIo();
  ServerLoop loop{io, ComSettings{}};
};

// A burst posted from another thread (the socket's) is handled whole, in the order posted,
// on the loop's thread, with each notification's count and id.
TEST_F(LoopTargetOnLoop, ABurstFromAnotherThreadIsHandledInOrderOnTheLoop) {
  constexpr int kBurst = 500;
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> handled;
  bool offLoop = false;
  const auto loopThread = std::this_thread::get_id();
  std::vector<std::size_t> behind;
  LoopTarget target(loop, [&](std::uintptr_t count, std::intptr_t id) {
    offLoop = offLoop || std::this_thread::get_id() != loopThread;
    handled.emplace_back(count, id);
    behind.push_back(LoopTarget::Behind());
  });
  std::thread poster([&] {
    for (int i = 0; i < kBurst; ++i) target.Post(0xC000, static_cast<std::uintptr_t>(i), 7 + i % 2);
  });
  poster.join();
  turnUntil([&] { return handled.size() >= kBurst; });
  ASSERT_EQ(handled.size(), static_cast<std::size_t>(kBurst));
  for (int i = 0; i < kBurst; ++i) {
    EXPECT_EQ(handled[static_cast<std::size_t>(i)].first, static_cast<std::uintptr_t>(i));
    EXPECT_EQ(handled[static_cast<std::size_t>(i)].second, 7 + i % 2);
    // Posted before the loop turned: one task, each handler told how many wait behind it.
    EXPECT_EQ(behind[static_cast<std::size_t>(i)], static_cast<std::size_t>(kBurst - 1 - i));
  }
  EXPECT_FALSE(offLoop);
  EXPECT_EQ(LoopTarget::Behind(), 0u);
}

// A target that goes while notifications wait for the loop (its socket closed) handles none
// of them, and the loop's task for them touches nothing of it.
TEST_F(LoopTargetOnLoop, NotificationsWaitingWhenTheTargetGoesAreNotHandled) {
  int handled = 0;
  auto target = std::make_unique<LoopTarget>(loop, [&](std::uintptr_t, std::intptr_t) { ++handled; });
  for (int i = 0; i < 3; ++i) target->Post(0xC000, 1, 1);
  target.reset();
  bool after = false;
  loop.post([&] { after = true; });
  turnUntil([&] { return after; });
  EXPECT_EQ(handled, 0);
}

// A handler that ends its own target (the last component going closes the socket) stops the
// batch there.
TEST_F(LoopTargetOnLoop, AHandlerThatEndsItsTargetStopsTheBatch) {
  int handled = 0;
  std::unique_ptr<LoopTarget> target;
  target = std::make_unique<LoopTarget>(loop, [&](std::uintptr_t, std::intptr_t) {
    ++handled;
    target.reset();
  });
  for (int i = 0; i < 3; ++i) target->Post(0xC000, 1, 1);
  turnUntil([&] { return !target; });
  bool after = false;
  loop.post([&] { after = true; });
  turnUntil([&] { return after; });
  EXPECT_EQ(handled, 1);
}

// A socket whose reading the loop took: every datagram reaches the target's handler on the
// loop, in the order sent and with its own bytes, the one sent before the loop began to watch
// and those of bursts after it alike (the loop reads until the socket is empty: its watch
// tells of new datagrams only, and one left unread would wait for the next burst).
TEST_F(LoopTargetOnLoop, ASocketReadOnTheLoopHandsEveryDatagramToItsTargetInOrder) {
  platform::registry::testing::TempRoot root;
  suite::socket::testing::NetNamespace net;
  if (!net.available())
    GTEST_SKIP() << net.reason();
  constexpr int kBursts = 20, kBurst = 40;  // a burst stays well within the socket's buffer
  suite::socket::CorvaneSocket sender(false, 0), listener(false, 0);
  std::vector<std::string> handled;
  bool offLoop = false;
  const auto loopThread = std::this_thread::get_id();
  int filter = -1;
  LoopTarget target(loop, [&](std::uintptr_t, std::intptr_t id) {
    offLoop = offLoop || std::this_thread::get_id() != loopThread;
    if (id != filter)
      return;
    while (auto packet = listener.GetFilteredPacket(filter))
      handled.emplace_back(packet->GetBytes().begin(), packet->GetBytes().end());
  });
  filter = listener.AddFilteredNotify(&target, "F", {});
  auto text = [](int i) { return "datagram " + std::to_string(i); };
  int sent = 0;
  auto send = [&] {
    const auto t = text(sent++);
    sender.SendTo(0x7F000001, listener.GetPort(), std::span(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()));
  };
  // Each burst is handled before the next is sent; the wait's bound is the last guard only.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  auto handledAll = [&] {
    return handled.size() >= static_cast<std::size_t>(sent) || std::chrono::steady_clock::now() > deadline;
  };
  send();
  sender.WaitForRequests();  // in the listener's socket before the loop takes the reading
  LoopReceiver receiver(loop, listener);
  turnUntil(handledAll);
  for (int b = 0; b < kBursts; ++b) {
    for (int i = 0; i < kBurst; ++i) send();
    turnUntil(handledAll);
  }
  ASSERT_EQ(handled.size(), static_cast<std::size_t>(sent));
  for (int i = 0; i < sent; ++i) EXPECT_EQ(handled[static_cast<std::size_t>(i)], text(i));
  EXPECT_FALSE(offLoop);
}

// Read on the loop, each datagram is sorted into every filter it matches as it is read: two
// filters of one target each get every datagram, in order, with its own bytes (the first a
// copy, the last the packet itself).
TEST_F(LoopTargetOnLoop, ADatagramReadOnTheLoopReachesEveryFilterItMatches) {
  platform::registry::testing::TempRoot root;
  suite::socket::testing::NetNamespace net;
  if (!net.available())
    GTEST_SKIP() << net.reason();
  constexpr int kDatagrams = 40;
  suite::socket::CorvaneSocket sender(false, 0), listener(false, 0);
  std::vector<std::string> handled[2];
  int filters[2] = {-1, -1};
  LoopTarget target(loop, [&](std::uintptr_t, std::intptr_t id) {
    for (int f = 0; f < 2; ++f)
      if (id == filters[f])
        while (auto packet = listener.GetFilteredPacket(filters[f]))
          handled[f].emplace_back(packet->GetBytes().begin(), packet->GetBytes().end());
  });
  filters[0] = listener.AddFilteredNotify(&target, "F", {});
  filters[1] = listener.AddFilteredNotify(&target, "G", {});
  LoopReceiver receiver(loop, listener);
  auto text = [](int i) { return "datagram " + std::to_string(i); };
  for (int i = 0; i < kDatagrams; ++i) {
    const auto t = text(i);
    sender.SendTo(0x7F000001, listener.GetPort(), std::span(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // the last guard only
  turnUntil([&] {
    return (handled[0].size() >= kDatagrams && handled[1].size() >= kDatagrams) ||
           std::chrono::steady_clock::now() > deadline;
  });
  for (const auto& got : handled) {
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kDatagrams));
    for (int i = 0; i < kDatagrams; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], text(i));
  }
}

// Read on the loop, the datagrams of a read are sorted into their filters together and their
// notifications posted after: still one a datagram and filter, in the order of the datagrams
// and, for one datagram, of the filters, each with the count its filter's queue had once it
// took the datagram; every filter's packets are then all taken at once, in the order they came.
TEST_F(LoopTargetOnLoop, DatagramsReadTogetherAreAnnouncedInTheOrderTheyReachedTheirFilters) {
  platform::registry::testing::TempRoot root;
  suite::socket::testing::NetNamespace net;
  if (!net.available())
    GTEST_SKIP() << net.reason();
  // Byte 12 the kind, 13 the subkind: filter 0 takes kind 'a', 1 kind 'b', 2 subkind 's'.
  const std::string kinds[] = {"a-", "a-", "b-", "as", "xs", "bs", "b-", "x-", "a-", "as",
                               "as", "bs", "b-", "b-", "xs", "xs", "a-", "x-", "bs", "a-"};
  constexpr int kRounds = 4;
  suite::socket::CorvaneSocket sender(false, 0), listener(false, 0);
  std::vector<std::pair<std::intptr_t, std::uintptr_t>> told;
  LoopTarget target(loop, [&](std::uintptr_t count, std::intptr_t id) { told.emplace_back(id, count); });
  int filters[3];
  for (int f = 0; f < 3; ++f) {
    suite::socket::FilterSpec spec;
    spec.flags = f < 2 ? suite::socket::FILTER_KIND : suite::socket::FILTER_SUBKIND;
    spec.kindValue = f == 0 ? 'a' : 'b';
    spec.subkindValue = 's';
    filters[f] = listener.AddFilteredNotify(&target, "F" + std::to_string(f), spec);
  }
  LoopReceiver receiver(loop, listener);
  // What each filter is told, in turn, and the datagrams it is to be given.
  std::vector<std::pair<std::intptr_t, std::uintptr_t>> expected;
  std::vector<std::string> given[3];
  for (int n = 0; n < kRounds * static_cast<int>(std::size(kinds)); ++n) {
    const std::string& k = kinds[static_cast<std::size_t>(n) % std::size(kinds)];
    std::string datagram = "datagram" + std::to_string(1000 + n) + k;  // the kind at byte 12
    sender.SendTo(0x7F000001, listener.GetPort(),
                  std::span(reinterpret_cast<const std::uint8_t*>(datagram.data()), datagram.size()));
    const bool matches[3] = {k[0] == 'a', k[0] == 'b', k[1] == 's'};
    for (int f = 0; f < 3; ++f) {
      if (!matches[f])
        continue;
      given[f].push_back(datagram);
      expected.emplace_back(filters[f], given[f].size());
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // the last guard only
  turnUntil([&] { return told.size() >= expected.size() || std::chrono::steady_clock::now() > deadline; });
  EXPECT_EQ(told, expected);
  for (int f = 0; f < 3; ++f) {
    std::deque<std::unique_ptr<suite::socket::RawPacket>> taken;
    taken.push_back(nullptr);  // what the caller held before stays first
    listener.GetFilteredPackets(filters[f], taken);
    ASSERT_EQ(taken.size(), given[f].size() + 1) << "filter " << f;
    EXPECT_EQ(taken.front(), nullptr);
    for (std::size_t i = 0; i < given[f].size(); ++i)
      EXPECT_EQ(std::string(taken[i + 1]->GetBytes().begin(), taken[i + 1]->GetBytes().end()), given[f][i]);
    taken.clear();
    listener.GetFilteredPackets(filters[f], taken);
    EXPECT_TRUE(taken.empty());
  }
}

}  // namespace
}  // namespace suite::common
