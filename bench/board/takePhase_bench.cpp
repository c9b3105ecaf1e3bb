// One take at a time offered to a whole board in this process, at 240 moments spread evenly over
// the frame (virtual time), each list one take on L0 that L1 follows. The clock then moves one
// field at a time until the take is in the matrix; its wait is the time from the offer to the
// field that executed it, in frames. Counters:
//   overOneFrame   the share of takes that waited more than one frame
//   p50Frames, p99Frames, maxFrames   the waits
//   atFrameStart   the share of takes executed at a frame start (not at a frame's second field)
//   plainP99Frames the same moments' wait for the next frame start, worked out plainly: the
//                  least a take offered then can wait
// The board's console goes to a log file meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/board/virtualBoard.h"
#include "bench/smoke.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/app/boardMain.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/commandLine.h"
#include "RouterControl/host/host.h"
#include "RouterControl/routing/actors/actorAccumulator.h"

namespace {


constexpr int kPhases = 240;

std::string PhaseSet() {
  std::string text =
      "set name=PHASE date=\"Thu Dec 17 00:00:00 2026\"\n"
      "board number=1 name=ROUTER1 mac=02:00:00:00:00:01 type=W ip=127.0.0.1\n"
      "level switcher=MAIN name=VIDEO board=1 physical=0 inputs=256 outputs=4 driver=B\n"
      "level switcher=MAIN name=AUDIO board=1 physical=1 inputs=256 outputs=4 driver=B follow=0\n";
  for (int n = 0; n < 256; ++n) {
    const std::string number = std::to_string(n);
    text += "input name=IN" + number + " L0=" + number + " L1=" + number + "\n";
  }
  for (int n = 0; n < 4; ++n) {
    const std::string number = std::to_string(n);
    text += "output name=O" + number + " L0=" + number + " L1=" + number + "\n";
  }
  return text;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

void TakePhases(benchmark::State& state) {
  bench::VirtualBoardFolder folder("bench_take_phases", PhaseSet());
  std::vector<double> waits, plain;
  int atFrameStart = 0;
  bool ran = false;
  rc::BoardProgram board;
  board.name = "bench_take_phases";
  board.serve = [&](std::FILE*, std::FILE*, bool) {
    auto& hw = bsp::KxHardware::Instance();
    auto& clock = static_cast<rtos::VirtualClock&>(rtos::clock());
    auto nowNs = [&] {
      return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(clock.now()).count());
    };
    auto advanceTo = [&](std::uint64_t ns) {
      const std::uint64_t now = nowNs();
      if (ns > now)
        clock.advanceBy(std::chrono::nanoseconds(ns - now));
      rtos::VirtualClock::settle();
    };
    const std::uint64_t fieldNs = static_cast<std::uint64_t>(bsp::syncPeriodGet()) * 1000;
    const double frameNs = 2.0 * static_cast<double>(fieldNs);
    rc::ActorAccumulator accumulator;
    for (int frame = 0; frame < 30; ++frame) advanceTo(nowNs() + 2 * fieldNs);
    for (auto _ : state) {
      for (int i = 0; i < kPhases; ++i) {
        // Settle at a frame start: fields until the frame count moves on.
        const std::uint64_t frame = hw.FrameCount();
        while (hw.FrameCount() == frame) advanceTo(hw.NextFieldAt(nowNs() + 1));
        const std::uint64_t start = nowNs();
        const auto offer = start + static_cast<std::uint64_t>(frameNs * i / kPhases) + 1;
        advanceTo(offer);
        const std::uint64_t executed = hw.Matrix().Executed();
        const auto input = static_cast<std::uint16_t>(1 + i % 200);
        (void)accumulator.AddLogicalSwitch({0, input, static_cast<std::uint16_t>(i % 4), 1, 0, 0}, 0);
        (void)accumulator.ScheduleActors();
        rtos::VirtualClock::settle();
        plain.push_back((static_cast<double>(start) + frameNs - static_cast<double>(offer)) / frameNs);
        for (int f = 0; f < 12 && hw.Matrix().Executed() == executed; ++f) {
          const std::uint64_t before = hw.FrameCount();
          advanceTo(hw.NextFieldAt(nowNs() + 1));
          if (hw.Matrix().Executed() != executed) {
            waits.push_back(static_cast<double>(nowNs() - offer) / frameNs);
            atFrameStart += hw.FrameCount() != before;
          }
        }
        // The list's answer home before the next take.
        for (int f = 0; f < 6; ++f) advanceTo(hw.NextFieldAt(nowNs() + 1));
      }
      ran = true;
    }
  };
  if (folder.Run(board) != 0 || !ran || waits.empty()) {
    folder.Fail(state);
    return;
  }
  const double over = static_cast<double>(std::count_if(waits.begin(), waits.end(), [](double w) { return w > 1.0; }));
  state.counters["overOneFrame"] = over / static_cast<double>(waits.size());
  state.counters["p50Frames"] = Percentile(waits, 0.5);
  state.counters["p99Frames"] = Percentile(waits, 0.99);
  state.counters["maxFrames"] = *std::max_element(waits.begin(), waits.end());
  state.counters["atFrameStart"] = atFrameStart / static_cast<double>(waits.size());
  state.counters["plainP99Frames"] = Percentile(plain, 0.99);
  state.counters["unswitched"] = static_cast<double>(plain.size() - waits.size());
}
BENCHMARK(TakePhases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Iterations(1));

}  // namespace
