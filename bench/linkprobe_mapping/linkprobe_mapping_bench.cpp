// LinkProbe's input mapping search over the real router-status and configuration servers:
// (S) FindOutputsUsingInput over every logical output and level of the active set, each
// status asked of the router-status server; (B) the same number of bare GetStatus round
// trips to that server, in the same run. Reported: the time of each per status; the ratio
// S/B is the search's own cost per status. The active set is a facility of 1024 outputs on
// 8 levels, written in cfgbuild's text form at setup and compiled with cfgbuild --compiled;
// each iteration is one whole search (8192 statuses). Runs inside a network namespace of its
// own.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "platform/sys/Process.h"

#include "bench/smoke.h"
#include "bench/suiteInstallation.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/programs/LinkProbe/ComServers.h"
#include "suite/programs/LinkProbe/Mapping.h"

namespace {

constexpr int kSearches = 1;
constexpr int kOutputs = 1024, kLevels = 8, kInputs = 64;

// The facility's description in cfgbuild's text form: the installation's board pair, one
// switcher BIG of eight levels with 1024 outputs each, 64 inputs and 1024 outputs on
// every level.
std::string bigFacility() {
  std::ostringstream t;
  // The installation's registry names the active set SAMPLE.
  t << "set name=SAMPLE date=\"Wed Dec 16 12:00:00 2026\"\n"
    << "board number=0 name=STUDIO mac=02:00:00:00:00:01 type=W ip=127.0.0.1\n"
    << "board number=1 name=STUDIO mac=02:00:00:00:00:02 type=W redundant=R ip=127.0.0.2\n";
  for (int l = 0; l < kLevels; ++l)
    t << "level switcher=BIG name=LVL" << l << " board=0 physical=" << l << " inputs=" << kInputs
      << " outputs=" << kOutputs << " driver=B\n";
  for (int i = 0; i < kInputs; ++i) {
    t << "input name=IN" << i;
    for (int l = 0; l < kLevels; ++l) t << " L" << l << "=" << i;
    t << "\n";
  }
  for (int o = 0; o < kOutputs; ++o) {
    t << "output name=OUT" << o;
    for (int l = 0; l < kLevels; ++l) t << " L" << l << "=" << o;
    t << "\n";
  }
  return t.str();
}

// The large facility compiled over the installation's active set, once per run.
bool bigActiveSet() {
  static const bool ok = [] {
    auto& it = cvbench::installation();
    const auto text = it.root / "big-facility.txt";
    std::ofstream(text.string(), std::ios::binary) << bigFacility();
    auto compile =
        platform::sys::Process::start(cvbench::built("RouterControl/tools/cfgbuild"),
                                      {"--compiled", text.string(), (it.root / "active" / "COMPLETE.CFG").string()},
                                      {.outputFile = it.root / "cfgbuild-big.log"});
    return compile.wait().code == 0;
  }();
  return ok;
}

suite::socket::testing::NetNamespace& network() {
  static suite::socket::testing::NetNamespace net;
  return net;
}

bool ready(benchmark::State& state) {
  if (!network().available()) {
    bench::SkipHere(state, network().reason());
    return false;
  }
  auto& it = cvbench::installation();
  if (!it.ok) {
    state.SkipWithError("the installation could not be made");
    return false;
  }
  if (!bigActiveSet()) {
    state.SkipWithError("the 1024 x 8 facility could not be compiled");
    return false;
  }
  // The control-center server's record of the selected set, and no BOOTP serving.
  std::ofstream((it.root / "active" / "ACTSET").string()) << (it.root / "active" / "COMPLETE.CFG").string() << "\r\n";
  platform::registry::SettingsStore store;
  store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Bootp", "Server", "none");
  return true;
}

struct Session {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  suite::clientkit::WaitingDelivery delivery{ui.loop()};
  linkprobe::ReplySlot slot;
  linkprobe::ComServers servers{slot};
  bool connected = false;
  Session() {
    platform::com::setDelivery(&delivery);
    bool crcFailed = false;
    try {
      servers.ConnectServers(crcFailed);
      connected = true;
    } catch (const linkprobe::ServerError&) {
    }
  }
  ~Session() {
    servers.ReleaseServers();
    platform::com::setDelivery(nullptr);
  }
};

void BM_MappingSearch(benchmark::State& state) {
  if (!ready(state))
    return;
  Session s;
  if (!s.connected) {
    state.SkipWithError("LinkProbe could not connect");
    return;
  }
  const int statuses = s.servers.NumOutputs() * s.servers.LevelCount();
  if (statuses != kOutputs * kLevels) {
    state.SkipWithError("the active set is not the 1024 x 8 facility");
    return;
  }
  std::vector<linkprobe::MappingRow> rows;
  bool whole = true;
  for (auto _ : state)
    for (int k = 0; k < kSearches; ++k) {
      rows.clear();
      whole = linkprobe::FindOutputsUsingInput(
                  s.servers, 1, [](int) { return false; }, [](const linkprobe::ServerError&) {}, rows) ==
                  linkprobe::SearchEnd::Done &&
              whole;
      benchmark::DoNotOptimize(rows.data());
    }
  if (!whole)
    state.SkipWithError("a search ended early");
  state.counters["statuses"] =
      benchmark::Counter(static_cast<double>(statuses) * kSearches,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BareGetStatus(benchmark::State& state) {
  if (!ready(state))
    return;
  Session s;
  if (!s.connected) {
    state.SkipWithError("LinkProbe could not connect");
    return;
  }
  const int outputs = s.servers.NumOutputs(), levels = s.servers.LevelCount();
  auto status = platform::com::CreateInstance<suite::schema::IRouterStatus>(suite::ids::kRouterStatusServer.capitals());
  for (auto _ : state)
    for (int k = 0; k < kSearches; ++k)
      for (int o = 0; o < outputs; ++o)
        for (int l = 0; l < levels; ++l) {
          std::uint16_t input = 0;
          status.call(
              [&](auto& c) {
                auto r = c.getStatusRequest();
                r.setOutput(static_cast<std::uint16_t>(o));
                r.setLevel(static_cast<std::uint16_t>(l));
                return r;
              },
              [&](auto& r) { input = r.getInput(); });
          benchmark::DoNotOptimize(input);
        }
  state.counters["statuses"] =
      benchmark::Counter(static_cast<double>(outputs * levels) * kSearches,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_MappingSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGetStatus)->Unit(benchmark::kMillisecond);

}  // namespace
