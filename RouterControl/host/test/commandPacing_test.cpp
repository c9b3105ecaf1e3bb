#include "RouterControl/host/clock/virtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rtos {
namespace {

HostOptions pacedHostOptions() {
  HostOptions options;
  options.virtualTime = true;
  options.virtualEpoch = std::chrono::system_clock::from_time_t(1704067200);
  return options;
}

// Until `done` holds: the pacer moves the clock on its own thread, and these are its events.
// The bound is only a guard against a pacer that never moves.
template <typename Done>
bool waitForPacer(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

// A command that waits for board time moves the clock while it waits, and a stop in the middle
// of its ticks ends it: the stop lets the pacer's tick under way end before the clock goes,
// the next host's clock stands still until a command of its own waits, and that command's wait
// ends at the tick it asked for. Stopped many times over, each with the pacer mid-way, and with
// or without a task on the carrier (where the pacer's advance then runs).
TEST(CommandPacing, AStopWhileACommandWaitsEndsItAndTheNextHostPacesItsOwn) {
  struct Case {
    const char* name;
    bool carrierTask;
  };
  const Case cases[] = {{"commands only", false}, {"a task on the carrier", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 150; ++round) {
      SCOPED_TRACE(round);
      Host::start(pacedHostOptions());
      if (c.carrierTask) {
        SEM_ID never = semBCreate(0, SEM_EMPTY);
        taskSpawn("tIdle", 50, TASK_SHARES_CARRIER, 0, [never] { semTake(never, WAIT_FOREVER); });
      }
      auto started = std::make_shared<std::atomic<bool>>(false);
      taskSpawn("tCommand", 100, 0, 0, [started] {
        CommandPacing pacing;
        *started = true;
        taskDelay(1'000'000);
      });
      ASSERT_TRUE(waitForPacer([&] { return *started && tick64Get() >= 2u + static_cast<unsigned>(round % 3); }));
      Host::stop();  // the pacer is moving the clock for the command
    }
    Host::start(pacedHostOptions());
    VirtualClock::settle();
    EXPECT_EQ(tick64Get(), 0u);  // no pacer moves the new clock of itself
    auto woke = std::make_shared<std::atomic<std::uint64_t>>(0);
    taskSpawn("tCommand", 100, 0, 0, [woke] {
      CommandPacing pacing;
      taskDelay(5);
      *woke = tick64Get();
    });
    ASSERT_TRUE(waitForPacer([&] { return woke->load() != 0; }));
    EXPECT_EQ(woke->load(), 5u);
    Host::stop();
  }
}

}  // namespace
}  // namespace rtos
