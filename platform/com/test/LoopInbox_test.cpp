#include "platform/com/LoopInbox.h"

#include <gtest/gtest.h>
#include <kj/async-io.h>

#include <chrono>
#include <thread>
#include <vector>

namespace platform::com::detail {
namespace {

using namespace std::chrono_literals;

TEST(LoopInbox, WorkPostedWhileTheLoopWaitsAwakeRunsThereAndLaterWorkWakesTheLoop) {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  LoopInbox inbox(io.unixEventPort);
  auto running = inbox.run().eagerlyEvaluate(nullptr);
  std::vector<int> ran;  // only on this thread: the loop's
  auto post = [&](int n) { inbox.post([&ran, n] { ran.push_back(n); }); };

  // What is queued already runs without a wait; with nothing queued the wait ends empty.
  post(1);
  EXPECT_TRUE(inbox.awaitBriefly(0ns));
  EXPECT_FALSE(inbox.awaitBriefly(0ns));
  EXPECT_EQ(ran, (std::vector<int>{1}));

  // Posted from another thread during the wait (however long it may be): run at once.
  std::thread poster([&] { post(2); });
  EXPECT_TRUE(inbox.awaitBriefly(24h));
  poster.join();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));

  // After the wait, a post wakes the loop as before.
  std::thread([&] { post(3); }).join();
  while (ran.size() < 3) io.waitScope.poll();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace platform::com::detail
