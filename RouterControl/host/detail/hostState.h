#pragma once
// What the running host holds: its options, its clock and the system tick source.
// Set at Host::start and cleared at Host::stop, both from one thread; `running` is also read
// by the host's own threads (the command pacer) while they are made and cleared.

#include <atomic>
#include <chrono>
#include <memory>

#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/host.h"

namespace rtos::detail {

struct HostState {
  static HostState& get();

  std::atomic<bool> running{false};
  HostOptions options;
  std::unique_ptr<Clock> clock;
  Clock::SourceId tickSource = 0;
  std::atomic<int> clockRate{60};
  std::atomic<std::int64_t> boardOffsetNs{0};  // board calendar time minus host time
};

void startSystemTick();
void stopAuxClock();

// The stop's fence for the command pacer (CommandPacing's thread, which moves the clock on its
// own): waits, at most `bound`, for an advance it has under way to end, and lets it begin no
// other until openCommandPacing (the next start). False when the advance outlasted the bound.
bool fenceCommandPacing(std::chrono::milliseconds bound);
void openCommandPacing();

}  // namespace rtos::detail
