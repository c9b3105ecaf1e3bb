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
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/consoleToLog.h"
#include "bench/smoke.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/app/boardMain.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/commandLine.h"
#include "RouterControl/host/host.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

namespace fs = std::filesystem;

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
  const fs::path root = fs::temp_directory_path() / ("bench_take_phases_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "b" / "ata0");
  fs::create_directories(root / "b" / "ata1");
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(PhaseSet(), &error);
  if (!set) {
    state.SkipWithError(("the set is not read: " + error).c_str());
    return;
  }
  const auto bytes = rc::setbuilder::SetWriter::Write(*set);
  std::ofstream(root / "b" / "ata0" / "CONFIG.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  auto options =
      rtos::CommandLine::parse({"--board", (root / "b").string(), "--virtual-time", "--exit-on-eof"}, &error);
  rc::npLanPort = 0;
  rc::esLanPort = 0;
  rc::legacySendPort = 0;
  rc::esLanClientPort = 0;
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
  int code = 0;
  if (options) {
    bench::ConsoleToLog console(root / "console.log");
    code = rc::runBoard(*options, board);
  }
  if (!options || code != 0 || !ran || waits.empty()) {
    state.SkipWithError("the board did not run the takes (see its console log)");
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
  fs::remove_all(root);
}
BENCHMARK(TakePhases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Iterations(1));

}  // namespace
