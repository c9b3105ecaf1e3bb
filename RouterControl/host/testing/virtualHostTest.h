#pragma once
// GoogleTest fixtures that run each test on a fresh host: with virtual time, the system clock
// at 60 Hz, asserting by abort, starting at 2024-01-01 00:00:00 UTC; or on the real clock, where
// the tasks run at once on threads of their own.

#include <gtest/gtest.h>

#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"

namespace rtos::testing {

class VirtualHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostOptions options = hostOptions();
    Host::start(options);
  }
  void TearDown() override { Host::stop(); }

  virtual HostOptions hostOptions() {
    HostOptions options;
    options.virtualTime = true;
    options.virtualEpoch = std::chrono::system_clock::from_time_t(1704067200);
    return options;
  }

  static void advance(int ticks) { VirtualClock::advance(ticks); }
  static void settle() { VirtualClock::settle(); }
};

class RealTimeHostTest : public VirtualHostTest {
 protected:
  HostOptions hostOptions() override {
    HostOptions options = VirtualHostTest::hostOptions();
    options.virtualTime = false;
    return options;
  }
};

}  // namespace rtos::testing
