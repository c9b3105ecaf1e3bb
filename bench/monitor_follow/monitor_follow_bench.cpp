// Bus-source notifications turned into router switch lists by the follow engine, with 100
// enabled monitor banks on one channel, each notification 100 lists through the real router
// control and its server; against (baseline) the same 100 lists sent straight through the
// router control, in the same run. Installation: the suite benchmarks' own root with the
// sample facility as the active set (3 levels, 6 inputs, 5 outputs).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/smoke.h"
#include "bench/suiteInstallation.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/programs/VantorMonitorFollow/FollowControls.h"
#include "suite/programs/VantorMonitorFollow/VantorInfoModule.h"

namespace {

using namespace monitor_follow;
using cvbench::installation;

constexpr int kBanks = 100;

// One channel on board 1 whose input set's entries are inputs 0..5 of level 0.
ConfigCache SampleCache() {
  ConfigCache c;
  c.Channels = {{"PGM1", "MCIN", 0, "MCLV", 0, 1}};
  InputSetInfo set{"MCIN", 6, std::vector<InputSetEntry>(6)};
  for (int e = 0; e < 6; ++e) set.Entries[e].Input[0] = static_cast<std::int16_t>(e);
  c.InputSets = {set};
  c.LevelSets = {{"MCLV", {0, -1, -1, -1, -1, -1, -1}}};
  c.SwitcherLevels = {{"VIDEO", "MAIN"}};
  c.SwitcherInputNames = {"I0", "I1", "I2", "I3", "I4", "I5"};
  c.SwitcherOutputNames = {"O0", "O1", "O2", "O3", "O4"};
  c.OutputLevelMap = {std::vector<std::int16_t>(5, 1)};
  return c;
}

// Five bus sources to outputs 0..4 in each bank.
MonitorFollowConfig Banks() {
  MonitorFollowConfig config;
  for (int b = 0; b < kBanks; ++b) {
    config.AddMonitorBank("bank" + std::to_string(b));
    auto& bank = config.MonitorBanks.back();
    bank.Enabled = true;
    bank.Channel = 0;
    for (int i = 0; i < 5; ++i) {
      bank.BusSourceOutput[i] = static_cast<std::int16_t>(i);
      bank.BusSourceOutputEnabled[i] = true;
    }
  }
  return config;
}

// The switcher's values: each notification moves every bus source to the next entry.
class Slots final : public MasterControlInfo {
 public:
  std::int32_t StartNotify() override { return 1; }
  void StopNotify(std::int32_t) override {}
  void GetSlots(std::int16_t, std::span<std::int16_t, 18> values) override {
    ++turn_;
    for (int i = 0; i < 18; ++i) values[i] = static_cast<std::int16_t>((i + turn_) % 6);
  }
  void GetDelegations(std::span<std::int16_t, 15> states) override { std::fill(states.begin(), states.end(), 0); }
  void FirstPassDone() override {}

 private:
  int turn_ = 0;
};

double baselineRate = 0;

void BM_SwitchListsStraightThroughMatrixControlCtl(benchmark::State& state) {
  if (!installation().ok) {
    state.SkipWithError("installation failed");
    return;
  }
  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  suite::controls::MatrixControlCtl router;
  std::int16_t levels[5] = {0, 0, 0, 0, 0}, inputs[5] = {0, 1, 2, 3, 4}, outputs[5] = {0, 1, 2, 3, 4};
  // The server started and the active set's ranges read before the clock runs, as the
  // engine's first pass over the banks does for it.
  router.Take(5, levels, inputs, outputs);
  long lists = 0;
  int turn = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ++turn;
    for (int i = 0; i < 5; ++i) inputs[i] = static_cast<std::int16_t>((i + turn) % 6);
    for (int b = 0; b < kBanks; ++b) router.Take(5, levels, inputs, outputs);
    lists += kBanks;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  baselineRate = lists / seconds;
  state.counters["switch lists/s"] = baselineRate;
}

void BM_BusSourceNotificationsThroughTheEngine(benchmark::State& state) {
  if (!installation().ok) {
    state.SkipWithError("installation failed");
    return;
  }
  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  const ConfigCache cache = SampleCache();
  MonitorFollowConfig config = Banks();
  Slots slots;
  auto router = SuiteControlFactory()->MakeRouter();
  FollowHost host;
  host.IsFollowOn = [] { return true; };
  VantorInfoModule engine(cache, config, slots, *router, host);
  engine.StartSourceFollowing();
  long notifications = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine.OnSourcesChanged(1);
    ++notifications;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = notifications * kBanks / seconds;
  state.counters["notifications/s"] = notifications / seconds;
  state.counters["switch lists/s"] = rate;
  if (baselineRate > 0)
    state.counters["ratio_to_straight_lists"] = rate / baselineRate;
}

}  // namespace

BENCHMARK(BM_SwitchListsStraightThroughMatrixControlCtl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(2.0));
BENCHMARK(BM_BusSourceNotificationsThroughTheEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(2.0));
