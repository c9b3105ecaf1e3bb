// Two tasks hand the processor to each other and back: as fibers taking turns on one thread
// (what a board under virtual time would pay for each task switch on one carrier), and, as the
// baseline, plainly between two threads waking each other through a condition variable (what
// each hand-over between the board's task threads costs at least).
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "RouterControl/host/kernel/detail/fiber.h"

namespace {

void FiberHandOver(benchmark::State& state) {
  std::uint64_t handOvers = 0;
  rtos::detail::Fiber* self = nullptr;
  bool stop = false;
  rtos::detail::Fiber fiber(64 * 1024, [&] {
    while (!stop) {
      ++handOvers;
      self->suspend();
    }
  });
  self = &fiber;
  for (auto _ : state) {
    fiber.resume();  // there and back: two hand-overs
  }
  stop = true;
  fiber.resume();
  benchmark::DoNotOptimize(handOvers);
  state.counters["hand_overs_per_s"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FiberHandOver)->UseRealTime();

void ThreadHandOver(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable cv;
  bool otherTurn = false;
  bool stop = false;
  std::thread other([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      cv.wait(lock, [&] { return otherTurn || stop; });
      if (stop) {
        return;
      }
      otherTurn = false;
      cv.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    otherTurn = true;
    cv.notify_all();
    cv.wait(lock, [&] { return !otherTurn; });
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  cv.notify_all();
  other.join();
  state.counters["hand_overs_per_s"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ThreadHandOver)->UseRealTime();

}  // namespace
