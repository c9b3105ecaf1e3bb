#include "platform/com/transport/EpollPort.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/common/HResult.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/lane/RpcInternals.h"

namespace platform::com {
namespace {

using detail::EpollPort;

std::optional<bool> endHint(FdWatch& watch) {
  KJ_IF_MAYBE (atEnd, watch.atEndHint()) {
    return *atEnd;
  }
  return std::nullopt;
}

// A port with its loop, let go as the client runtime lets it go between calls; the test takes
// it for each step it runs on the loop.
struct EpollPortTest : ::testing::Test {
  EpollPort port;
  kj::EventLoop loop{port};
  int pair[2] = {-1, -1};

  EpollPortTest() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0); }
  ~EpollPortTest() noexcept override {
    for (int fd : pair) ::close(fd);
  }
  template <typename F>
  void onLoop(F&& step) {
    port.taken();
    {
      kj::WaitScope scope(loop);
      step(scope);
    }
    port.released();
  }
};

TEST_F(EpollPortTest, AWatchTellsReadableWritableAndTheEndOfTheSocket) {
  onLoop([&](kj::WaitScope& scope) {
    // A second descriptor of the socket for the write watch, as a stream keeps one.
    const int copy = ::dup(pair[0]);
    auto reads = port.watch(pair[0], Reactor::kRead);
    auto writes = port.watch(copy, Reactor::kWrite);
    // Asked for before the loop looks: the watch tells an event once, to whoever waits then.
    auto writable = writes->whenWritable();
    auto readable = reads->whenReadable();
    EXPECT_FALSE(readable.poll(scope));
    ASSERT_EQ(::write(pair[1], "x", 1), 1);
    readable.wait(scope);
    EXPECT_EQ(endHint(*reads), false);
    writable.wait(scope);
    writes = nullptr;
    ::close(copy);
    auto hungUp = reads->whenWriteDisconnected();
    auto ended = reads->whenReadable();
    ::close(pair[1]);
    pair[1] = -1;
    ended.wait(scope);
    EXPECT_EQ(endHint(*reads), true);
    hungUp.wait(scope);
  });
}

// A watch that arms an event at each read event arms it once an event, each time data come and at
// the end, with no promise asked for.
TEST_F(EpollPortTest, AWatchArmedAtEachReadArmsItsEventOnceForEachReadEvent) {
  onLoop([&](kj::WaitScope& scope) {
    int runs = 0;
    TurnEvent counted{[](void* n) { ++*static_cast<int*>(n); }, &runs};
    auto reads = port.watch(pair[0], Reactor::kRead);
    ASSERT_TRUE(reads->armAtEachRead(counted));
    char drain[8];
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(::write(pair[1], "xy", 2), 2);
      scope.poll();
      scope.poll();  // nothing new: not armed again
      EXPECT_EQ(runs, k);
      EXPECT_EQ(::recv(pair[0], drain, sizeof drain, MSG_DONTWAIT), 2);
    }
    ::close(pair[1]);
    pair[1] = -1;
    scope.poll();
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(endHint(*reads), true);
  });
}

// While nobody runs the loop, a thread waiting outside it wakes for each kind of event the
// loop has to take in (it would wait for ever otherwise).
TEST_F(EpollPortTest, WhileTheLoopIsLetGoItsEventsWakeTheThreadWaitingOutside) {
  enum class Event { Data, Timer, Wake };
  for (Event event : {Event::Data, Event::Timer, Event::Wake}) {
    SCOPED_TRACE(static_cast<int>(event));
    bool seen = false;
    kj::Own<FdWatch> watch;
    std::optional<kj::Promise<void>> waiting;
    onLoop([&](kj::WaitScope&) {
      if (event == Event::Data) {
        watch = port.watch(pair[0], Reactor::kRead);
        waiting = watch->whenReadable().then([&] { seen = true; }).eagerlyEvaluate(nullptr);
      } else if (event == Event::Timer) {
        waiting = port.timer().afterDelay(1 * kj::MILLISECONDS).then([&] { seen = true; }).eagerlyEvaluate(nullptr);
      }
    });
    if (event == Event::Data) {
      ASSERT_EQ(::write(pair[1], "x", 1), 1);
    }
    std::thread([&] {
      if (event == Event::Wake)
        port.wake();
    }).join();
    port.waitOutside();
    onLoop([&](kj::WaitScope& scope) {
      scope.poll();
      waiting = std::nullopt;
      watch = nullptr;
    });
    if (event != Event::Wake) {
      EXPECT_TRUE(seen);
    }
    char drain[8];
    [[maybe_unused]] auto n = ::recv(pair[0], drain, sizeof drain, MSG_DONTWAIT);
  }
}

// An event that comes while the loop is held and is not taken in wakes the thread waiting
// outside once the loop is let go: after the poll of the thread outside itself, which lets go
// with its watch left as it was, and after a taker that slept on the set (its watch quieted then)
// and lets go with it watched again.
TEST_F(EpollPortTest, AnEventLeftWhileTheLoopWasHeldWakesTheThreadOutsideOnceLetGo) {
  for (bool outsideTook : {true, false}) {
    SCOPED_TRACE(outsideTook ? "the thread outside took the loop" : "a taker slept on the set");
    bool seen = false;
    kj::Own<FdWatch> watch;
    std::optional<kj::Promise<void>> waiting;
    onLoop([&](kj::WaitScope&) {
      watch = port.watch(pair[0], Reactor::kRead);
      waiting = watch->whenReadable().then([&] { seen = true; }).eagerlyEvaluate(nullptr);
    });
    if (outsideTook) {
      // As the RPC thread does: it wakes for an event, then takes the loop.
      ASSERT_EQ(::write(pair[1], "x", 1), 1);
      port.waitOutside();
    }
    port.taken(!outsideTook);
    {
      kj::WaitScope scope(loop);
      if (outsideTook) {
        EXPECT_LT(port.pollCount(), EpollPort::kEventsAtOnce);  // takes the event in
      } else {
        port.wake();
        EXPECT_TRUE(port.wait());  // quiets the watch outside, and returns for the wake
      }
      loop.run();
    }
    ASSERT_EQ(::write(pair[1], "y", 1), 1);  // after the taker looked
    port.released(outsideTook);
    auto woken = std::async(std::launch::async, [&] { port.waitOutside(); });
    // The last guard only: where the event did not wake the thread, the watch is armed again
    // and woken, which frees it.
    const bool wokeForTheEvent = woken.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    if (!wokeForTheEvent) {
      port.released();
      port.wake();
    }
    woken.wait();
    EXPECT_TRUE(wokeForTheEvent);
    onLoop([&](kj::WaitScope& scope) {
      scope.poll();
      waiting = std::nullopt;
      watch = nullptr;
    });
    EXPECT_TRUE(seen);
    char drain[8];
    [[maybe_unused]] auto n = ::recv(pair[0], drain, sizeof drain, MSG_DONTWAIT);
  }
}

// Two timers, the first set and the descriptor set for it while the loop was let go, then the
// first called off or kept and a second set, earlier or later: every timer kept fires and one
// called off never does, whether the descriptor was left set for an earlier time than the next
// (it goes off for nothing first) or had to be set again for an earlier one.
TEST_F(EpollPortTest, TimersKeptFireAndOneCalledOffNeverDoes) {
  struct Case {
    int firstMs;
    bool firstKept;
    int secondMs;
    std::vector<int> fired;  // which of them fired (their order is the timer's, not the port's)
  };
  const Case cases[] = {
      {1, false, 20, {2}},
      {20, false, 1, {2}},
      {1, true, 20, {1, 2}},
      {20, true, 1, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstMs) + (c.firstKept ? " kept, " : " called off, ") + std::to_string(c.secondMs));
    std::vector<int> fired;
    std::optional<kj::Promise<void>> first;
    onLoop([&](kj::WaitScope&) {
      first = port.timer()
                  .afterDelay(c.firstMs * kj::MILLISECONDS)
                  .then([&] { fired.push_back(1); })
                  .eagerlyEvaluate(nullptr);
    });  // let go: the descriptor is set for the first
    onLoop([&](kj::WaitScope& scope) {
      if (!c.firstKept)
        first = std::nullopt;
      auto second = port.timer().afterDelay(c.secondMs * kj::MILLISECONDS).then([&] { fired.push_back(2); });
      if (c.firstKept) {
        auto both = kj::heapArrayBuilder<kj::Promise<void>>(2);
        both.add(kj::mv(*first));
        both.add(kj::mv(second));
        kj::joinPromises(both.finish()).wait(scope);
      } else {
        second.wait(scope);
      }
      first = std::nullopt;
    });
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, c.fired);
  }
}

// A timer set during a synchronous call fires after the call, when no call runs: the RPC
// thread wakes for it.
TEST(ClientRuntime, ATimerSetDuringACallFiresWhenNoCallRuns) {
  auto& runtime = detail::Runtime::instance();
  std::promise<void> fired;
  std::optional<kj::Promise<void>> timer;
  runtime.run(
      [&]() -> kj::Promise<void> {
        timer = runtime.timer().afterDelay(1 * kj::MILLISECONDS).then([&] { fired.set_value(); }).eagerlyEvaluate(nullptr);
        return kj::READY_NOW;
      },
      "setting a timer");
  fired.get_future().wait();
  runtime.run(
      [&]() -> kj::Promise<void> {
        timer = std::nullopt;
        return kj::READY_NOW;
      },
      "dropping the timer");
}

// After turns with no call (a sink's work, here work posted to it) the RPC thread keeps the
// loop and sleeps on the descriptors itself. A timer set then fires, and calls made then are
// handed to it and answered, as are the calls after them, whichever thread runs them.
TEST(ClientRuntime, TimersAndCallsAfterTurnsWithNoCallAreAnswered) {
  auto& runtime = detail::Runtime::instance();
  for (int spell = 0; spell < 20; ++spell) {
    for (int turn = 0; turn < 4; ++turn) {
      std::promise<void> ran;
      runtime.post([&] { ran.set_value(); });
      ran.get_future().wait();
    }
    std::promise<void> fired;
    std::optional<kj::Promise<void>> timer;
    runtime.post([&] {
      timer = runtime.timer().afterDelay(1 * kj::MILLISECONDS).then([&] { fired.set_value(); }).eagerlyEvaluate(nullptr);
    });
    fired.get_future().wait();
    for (int call = 0; call < 3; ++call) {
      bool ran = false;
      runtime.run(
          [&]() -> kj::Promise<void> {
            ran = runtime.onRpcThread();
            if (call == 2)
              timer = std::nullopt;
            return kj::READY_NOW;
          },
          "a call after a quiet spell");
      EXPECT_TRUE(ran);
    }
  }
}

// A thread that runs a kj loop of its own cannot enter the runtime's: its calls are handed to
// the RPC thread, and answered.
TEST(ClientRuntime, ACallFromAThreadWithALoopOfItsOwnIsHandedOver) {
  kj::EventLoop own;
  kj::WaitScope scope(own);
  auto& runtime = detail::Runtime::instance();
  for (int i = 0; i < 2; ++i) {
    std::thread::id ranOn;
    bool inLoop = false;
    runtime.run(
        [&]() -> kj::Promise<void> {
          ranOn = std::this_thread::get_id();
          inLoop = runtime.onRpcThread();
          return kj::READY_NOW;
        },
        "a handed-over call");
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(inLoop);
    EXPECT_FALSE(runtime.onRpcThread());
  }
  EXPECT_THROW(runtime.run([]() -> kj::Promise<void> { return KJ_EXCEPTION(FAILED, "refused"); }, "a failing call"),
               ComError);
}

}  // namespace
}  // namespace platform::com
