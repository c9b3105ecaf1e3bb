#include "suite/lib/common/LoopTarget.h"

#include <gtest/gtest.h>
#include <kj/async-io.h>

#include <thread>
#include <vector>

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

}  // namespace
}  // namespace suite::common
