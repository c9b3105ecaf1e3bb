#pragma once
// What the running host holds: its options, its clock and the system tick source.
// Set at Host::start and cleared at Host::stop, both from one thread.

#include <atomic>
#include <memory>

#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/host.h"

namespace rtos::detail {

struct HostState {
  static HostState& get();

  bool running = false;
  HostOptions options;
  std::unique_ptr<Clock> clock;
  Clock::SourceId tickSource = 0;
  std::atomic<int> clockRate{60};
  std::atomic<std::int64_t> boardOffsetNs{0};  // board calendar time minus host time
};

void startSystemTick();
void stopAuxClock();

}  // namespace rtos::detail
