#include "RouterControl/host/kernel/detail/fiber.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "RouterControl/host/kernel/intLib.h"

#if defined(__SANITIZE_ADDRESS__)
#define FIBER_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIBER_TEST_LSAN 1
#endif
#endif
#ifdef FIBER_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace rtos::detail {
namespace {

// Two fibers take turns on the test's thread: each goes on where it suspended, on its own
// stack, and keeps its own errno and task state (one runs inside an interrupt routine across
// its suspension) while the carrier's stay as they were.
TEST(Fiber, FibersTakeTurnsOnOneThreadEachWithItsOwnStateAndErrno) {
  std::vector<std::string> steps;
  Fiber* a = nullptr;
  Fiber* b = nullptr;
  Fiber first(64 * 1024, [&] {
    errno = 11;
    intRun([&] {
      steps.push_back("a in an interrupt");
      a->suspend();
      steps.push_back(std::string("a back") + (intContext() ? " in its interrupt" : "") + " errno " +
                      std::to_string(errno));
    });
  });
  Fiber second(64 * 1024, [&] {
    for (int i = 0; i < 2; ++i) {
      errno = 20 + i;
      steps.push_back("b " + std::to_string(i) + (intContext() ? " in an interrupt" : ""));
      b->suspend();
    }
  });
  a = &first;
  b = &second;
  errno = 5;
  for (Fiber* f : {a, b, a, b, b}) {
    f->resume();
    steps.push_back(std::string("carrier") + (intContext() ? " in an interrupt" : "") + " errno " +
                    std::to_string(errno));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"a in an interrupt", "carrier errno 5", "b 0", "carrier errno 5",
                                             "a back in its interrupt errno 11", "carrier errno 5", "b 1",
                                             "carrier errno 5", "carrier errno 5"}));
  EXPECT_TRUE(a->finished());
  EXPECT_TRUE(b->finished());
  const int key = intLock();  // the interrupt routine's lock was let go on the fiber's stack
  EXPECT_EQ(key, 0);
  intUnlock(key);
}

// What the body throws reaches the carrier at the resume, and the fiber has finished.
TEST(Fiber, WhatTheBodyThrowsIsThrownAtTheResume) {
  Fiber fiber(64 * 1024, [] { throw std::runtime_error("from the fiber"); });
  EXPECT_THROW(
      {
        try {
          fiber.resume();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "from the fiber");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_TRUE(fiber.finished());
}

// What a waiting fiber holds in its locals is in use, not leaked: the leak checker of a sanitizer
// build looks through the fiber's stack as through a thread's (a panel line's reader waits so for
// the whole life of a board).
TEST(Fiber, WhatAWaitingFiberHoldsIsNoLeak) {
#ifndef FIBER_TEST_LSAN
  GTEST_SKIP() << "no leak checker in this build";
#else
  Fiber* self = nullptr;
  bool same = false;
  Fiber fiber(64 * 1024, [&] {
    std::vector<std::uint8_t> held(4, 0x7e);
    self->suspend();
    same = held == std::vector<std::uint8_t>(4, 0x7e);
  });
  self = &fiber;
  fiber.resume();
  EXPECT_FALSE(fiber.finished());
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  fiber.resume();
  EXPECT_TRUE(fiber.finished());
  EXPECT_TRUE(same);
#endif
}

}  // namespace
}  // namespace rtos::detail
