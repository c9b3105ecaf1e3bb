// Takes offered frame after frame to a whole board in this process, through its storyboard: every
// frame for 20 frames, 12 lists of 16 takes each (every list on outputs 0 to 15 of a level that a
// second level follows, so each take is two switches: 384 a frame), the clock moved a frame
// at a time until every list has reached the crosspoints (or 60 frames have passed). Each list
// takes an input of its own, so the simulated matrix's record tells which list made each switch.
// One iteration is one such run; the counters are the worst of the iterations:
//   maxWaitFrames     frames from a list's offer to the frame its last switch was executed
//   meanWaitFrames    the same, over every list
//   backlogGrowth     lists offered and not yet switched at the last frame of offers, less the same
//                     count at the third (when the first lists are due)
//   drainFrames       frames after the last frame of offers until the last list was switched
//   outOfOrder        lists that reached an output after a list offered later
//   unswitched        lists that never reached the crosspoints
//   keptUp            the switches executed up to two frames after the last offers, as a ratio of
//                     the switches offered (1: the board switches what it is offered as it comes)
// The board's console goes to a log file meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/board/virtualBoard.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/app/boardMain.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/commandLine.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "bench/smoke.h"

namespace {


constexpr int kFrames = 20;
constexpr int kLists = 12;
constexpr int kTakes = 16;
constexpr int kOutputs = kTakes;
constexpr int kDrainFrames = 60;

// One board; L0 with 256 inputs and 16 outputs, L1 following it.
std::string SustainedSet() {
  std::string text =
      "set name=SUSTAIN date=\"Thu Dec 17 00:00:00 2026\"\n"
      "board number=1 name=ROUTER1 mac=02:00:00:00:00:01 type=W ip=127.0.0.1\n"
      "level switcher=MAIN name=VIDEO board=1 physical=0 inputs=256 outputs=16 driver=B\n"
      "level switcher=MAIN name=AUDIO board=1 physical=1 inputs=256 outputs=16 driver=B follow=0\n";
  for (int n = 0; n < 256; ++n) {
    const std::string number = std::to_string(n);
    text += "input name=IN" + number + " L0=" + number + " L1=" + number + "\n";
  }
  for (int n = 0; n < kOutputs; ++n) {
    const std::string number = std::to_string(n);
    text += "output name=O" + number + " L0=" + number + " L1=" + number + "\n";
  }
  return text;
}


// What one run of the 20 frames showed.
struct Outcome {
  double maxWait = 0, meanWait = 0, backlogGrowth = 0, drain = 0, outOfOrder = 0, unswitched = 0, keptUp = 0;
};

// Reads the matrix's record of one run: list n (offered in frame offered[n / kLists]) made the
// switches of input n + 1 on L0.
Outcome Read(const std::vector<bsp::CrosspointMatrix::Switch>& switches, const std::vector<std::uint64_t>& offered) {
  constexpr int kIds = kFrames * kLists;
  std::array<std::uint64_t, kIds> last{};  // the frame of the list's last switch; 0: none seen
  std::array<int, kIds> seen{};
  std::array<bool, kIds> late{};     // the list reached an output after a newer one
  std::array<int, kOutputs> newest;  // the newest list that reached each output
  newest.fill(-1);
  Outcome o;
  std::uint64_t early = 0;  // switches executed by two frames after the last offers
  for (const auto& s : switches) {
    if (s.level > 1 || s.output >= kOutputs || s.input == 0 || s.input > kIds)
      continue;
    const int id = s.input - 1;
    last[id] = std::max(last[id], s.frame);
    ++seen[id];
    if (s.frame <= offered.back() + 2)
      ++early;
    if (s.level != 0)
      continue;
    if (id < newest[s.output]) {
      late[id] = true;  // an older list after a newer one
    } else {
      newest[s.output] = id;
    }
  }
  o.outOfOrder = static_cast<double>(std::count(late.begin(), late.end(), true));
  double waited = 0;
  std::uint64_t lastFrame = 0;
  for (int id = 0; id < kIds; ++id) {
    if (seen[id] < 2 * kTakes) {
      ++o.unswitched;
      continue;
    }
    const double wait = static_cast<double>(last[id] - offered[static_cast<std::size_t>(id / kLists)]);
    waited += wait;
    o.maxWait = std::max(o.maxWait, wait);
    lastFrame = std::max(lastFrame, last[id]);
  }
  const double counted = kIds - o.unswitched;
  o.meanWait = counted > 0 ? waited / counted : -1;
  o.drain = lastFrame > offered.back() ? static_cast<double>(lastFrame - offered.back()) : 0;
  // The lists offered by a frame and not yet switched at its end.
  auto backlog = [&](int frame) {
    int n = 0;
    for (int id = 0; id < (frame + 1) * kLists; ++id) {
      if (seen[id] < 2 * kTakes || last[id] > offered[static_cast<std::size_t>(frame)])
        ++n;
    }
    return n;
  };
  o.backlogGrowth = backlog(kFrames - 1) - backlog(2);
  o.keptUp = static_cast<double>(early) / (2.0 * kTakes * kIds);
  return o;
}

void SustainedTakes(benchmark::State& state) {
  bench::VirtualBoardFolder folder("bench_sustained_takes", SustainedSet());
  Outcome worst;
  bool ran = false;
  rc::BoardProgram board;
  board.name = "bench_sustained_takes";
  board.serve = [&](std::FILE*, std::FILE*, bool) {
    auto& hw = bsp::KxHardware::Instance();
    rc::ActorAccumulator accumulator;
    auto nextFrame = [&] {
      const std::uint64_t frame = hw.FrameCount();
      while (hw.FrameCount() == frame) {
        if (rtos::VirtualClock::advanceInterruptibly(1, nullptr) < 1)
          return false;
      }
      return true;
    };
    // The board's start-up work done, its status read back once.
    for (int frame = 0; frame < 30; ++frame) nextFrame();
    for (auto _ : state) {
      hw.Matrix().Clear();
      std::vector<std::uint64_t> offered;
      for (int frame = 0; frame < kFrames; ++frame) {
        for (int list = 0; list < kLists; ++list) {
          const auto input = static_cast<std::uint16_t>(1 + frame * kLists + list);
          for (int take = 0; take < kTakes; ++take) {
            const auto output = static_cast<std::uint16_t>(take);
            (void)accumulator.AddLogicalSwitch({0, input, output, 1, 0, 0}, 0);
          }
          (void)accumulator.ScheduleActors();
        }
        offered.push_back(hw.FrameCount());
        nextFrame();
      }
      for (int frame = 0; frame < kDrainFrames; ++frame) {
        const auto switches = hw.Matrix().Switches();
        const Outcome o = Read(switches, offered);
        if (o.unswitched == 0 || frame + 1 == kDrainFrames) {
          worst.maxWait = std::max(worst.maxWait, o.maxWait);
          worst.meanWait = std::max(worst.meanWait, o.meanWait);
          worst.backlogGrowth = std::max(worst.backlogGrowth, o.backlogGrowth);
          worst.drain = std::max(worst.drain, o.drain);
          worst.outOfOrder = std::max(worst.outOfOrder, o.outOfOrder);
          worst.unswitched = std::max(worst.unswitched, o.unswitched);
          worst.keptUp = ran ? std::min(worst.keptUp, o.keptUp) : o.keptUp;
          ran = true;
          break;
        }
        nextFrame();
      }
      // The lists' answers home before the next run.
      for (int frame = 0; frame < 10; ++frame) nextFrame();
    }
  };
  if (folder.Run(board) != 0 || !ran) {
    folder.Fail(state);
    return;
  }
  state.counters["maxWaitFrames"] = worst.maxWait;
  state.counters["meanWaitFrames"] = worst.meanWait;
  state.counters["backlogGrowth"] = worst.backlogGrowth;
  state.counters["drainFrames"] = worst.drain;
  state.counters["outOfOrder"] = worst.outOfOrder;
  state.counters["unswitched"] = worst.unswitched;
  state.counters["keptUp"] = worst.keptUp;
}
BENCHMARK(SustainedTakes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Iterations(3));

}  // namespace
