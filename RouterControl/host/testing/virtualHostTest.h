#pragma once
// A GoogleTest fixture that runs each test on a fresh host with virtual time, the
// system clock at 60 Hz, asserting by abort, starting at 2024-01-01 00:00:00 UTC.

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

}  // namespace rtos::testing
