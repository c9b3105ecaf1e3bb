// How fast the event log and the switch log take what they are handed, on a simulated board
// whose auxiliary disk is a temporary directory.
//
// BM_DrainFullEventQueue: the logger task empties the event queue once a second, and the
// queue holds 500 events, so events are first dropped when more than 500 arrive within a
// second; this measures how long one drain of a full queue takes (it must stay well below
// the second). BM_SwitchListsLogged: switch lists of 8 switches queued and written per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/log/events/logManager.h"
#include "RouterControl/core/log/switchlog/switchLogManager.h"
#include "RouterControl/core/log/switchlog/switchLogQueue.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/msgQLib.h"

namespace {

constexpr int kQueueEvents = 500;

// A board with its disks in a fresh temporary directory, for the benchmark's life.
struct Board {
  std::filesystem::path dir;
  Board() {
    dir = std::filesystem::temp_directory_path() / ("bench_logging." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    rtos::HostOptions options;
    options.board.dir = dir / "b1";
    rtos::Host::start(options);
    bsp::boardStart(options.board);
  }
  ~Board() {
    bsp::boardStop();
    rtos::Host::stop();
    std::filesystem::remove_all(dir);
  }
};

void BM_DrainFullEventQueue(benchmark::State& state) {
  Board board;
  std::FILE* sink = std::fopen("/dev/null", "w");
  rc::LogManager manager;
  manager.SetOutput(sink, sink);
  manager.Initialize();
  const rc::EventArg args[] = {"a text argument of the usual length", "bench.cc", 42};
  const rc::LogEvent event = rc::LogEvent::Make(
      {1'800'000'000, 0}, rc::EventWord({rc::Severity::INFO, rc::Component::LOGGER, rc::Effects::NOTHING}, 1), args);
  rtos::MSG_Q_ID queue = rtos::msgQCreate(kQueueEvents, static_cast<int>(rc::LogEvent::kMaxBytes), rtos::MSG_Q_FIFO);
  char buffer[rc::LogEvent::kMaxBytes];
  for (auto _ : state) {
    for (int i = 0; i < kQueueEvents; ++i)
      rtos::msgQSend(queue, reinterpret_cast<const char*>(event.Data()), event.Length(), rtos::NO_WAIT,
                     rtos::MSG_PRI_NORMAL);
    int n;
    while ((n = rtos::msgQReceive(queue, buffer, sizeof buffer, rtos::NO_WAIT)) > 0)
      manager.WriteLog(buffer, static_cast<std::size_t>(n));
  }
  state.SetItemsProcessed(state.iterations() * kQueueEvents);
  rtos::msgQDelete(queue);
  std::fclose(sink);
}
BENCHMARK(BM_DrainFullEventQueue)->Unit(benchmark::kMillisecond);

void BM_SwitchListsLogged(benchmark::State& state) {
  Board board;
  rc::SwitchLogManager manager;
  manager.SetOutput(stdout, stderr);
  rc::SwitchLogQueue queue(manager);
  queue.DependInit();
  rc::SwitchList list;
  list.submitted = {1'800'000'000, 1};
  list.executed = {1'800'000'000, 2};
  for (std::uint16_t i = 0; i < 8; ++i) list.entries.push_back({0, i, static_cast<std::uint16_t>(i + 10), 1});
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) queue.LogStatus(list);
    queue.PeriodicWork();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SwitchListsLogged)->Unit(benchmark::kMillisecond);

}  // namespace
