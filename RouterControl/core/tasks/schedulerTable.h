#pragma once
// The scheduler table of the real-time tasks: entries in priority order, walked by the
// auxiliary clock. Changed and walked only under the interrupt lock.

#include <array>
#include <cstdint>

namespace rc {

class RealtimeTask;

struct SchedulerTable {
  struct Entry {
    RealtimeTask* task = nullptr;
    std::uint32_t countdown = 0;  // scheduler ticks to the next callback; 0 = idle
    std::uint32_t reload = 0;
  };

  std::array<Entry, 32> entries{};
  int nTasks = 0;
  int instanceCount = 0;
  // The auxiliary clock's periods (sysAuxClkPeriods) counted off the countdowns so far: the
  // clock lets the periods before the first countdown ends pass without an interrupt, and they
  // are counted off when the table is next walked or changed.
  std::uint64_t periodsCounted = 0;
  std::uint32_t durationHigh = 0;
  std::uint32_t durationLow = 0xFFFFFFFF;
};

SchedulerTable& schedulerTable();

}  // namespace rc
