#pragma once
// Starting and stopping the host: the clock, the system tick, the task registry and
// the board's options. One host runs per process at a time; tests start one per test.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/rtosAssert.h"

namespace rtos {

enum class SchedulingPolicy { Threads, Fifo };

struct HostOptions {
  bool virtualTime = false;
  SchedulingPolicy policy = SchedulingPolicy::Threads;
  AssertMode assertMode = AssertMode::Abort;
  int clockRate = 60;  // system ticks per second
  // Calendar time at the start of virtual time; the default (the epoch itself) means
  // the host's time at start.
  std::chrono::system_clock::time_point virtualEpoch{};
  BoardOptions board;  // board.dir empty: no disks, no board log
  BoardIdentity identity;
};

class Host {
 public:
  // Starts the host; the calling thread becomes the root task "tRootTask".
  static void start(const HostOptions& options);

  // Deletes every task, waits a bounded time for their threads and stops the clock.
  static void stop();

  static bool running();
  // The host clock's reading in nanoseconds while the host runs (true), in one call: the
  // board stamps its work with it many times a tick. False when the host is not running.
  static bool clockNowNs(std::int64_t& now);
  static const HostOptions& options();
};

}  // namespace rtos
