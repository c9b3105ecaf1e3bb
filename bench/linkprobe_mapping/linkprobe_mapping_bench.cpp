// LinkProbe's input mapping search over the real router-status and configuration servers:
// (S) FindOutputsUsingInput over every logical output and level of the active set, each
// status asked of the router-status server; (B) the same number of bare GetStatus round
// trips to that server, in the same run. Reported: the time of each per status; the ratio
// S/B is the search's own cost per status. The sample facility (5 outputs, 3 levels) is the
// active set; each iteration searches it 64 times, as many statuses as 320 outputs on 3
// levels. Runs inside a network namespace of its own.
#include <benchmark/benchmark.h>

#include <fstream>

#include "bench/suiteInstallation.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/CorvaneSocket/test/NetNamespace.h"
#include "suite/LinkProbe/ComServers.h"
#include "suite/LinkProbe/Mapping.h"
#include "suite/clientkit/WaitingDelivery.h"

namespace {

constexpr int kSearches = 64;

suite::socket::testing::NetNamespace& network() {
  static suite::socket::testing::NetNamespace net;
  return net;
}

bool ready(benchmark::State& state) {
  if (!network().available()) {
    state.SkipWithError(network().reason().c_str());
    return false;
  }
  auto& it = cvbench::installation();
  if (!it.ok) {
    state.SkipWithError("the installation could not be made");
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
  state.counters["statuses"] = benchmark::Counter(static_cast<double>(statuses) * kSearches,
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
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
  auto status = platform::com::CreateInstance<suite::schema::IRouterStatus>("{CBF84E92-A2F8-11D0-98DE-0060974F96EB}");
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
                return r.send();
              },
              [&](auto& r) { input = r.getInput(); });
          benchmark::DoNotOptimize(input);
        }
  state.counters["statuses"] = benchmark::Counter(static_cast<double>(outputs * levels) * kSearches,
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

BENCHMARK(BM_MappingSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGetStatus)->Unit(benchmark::kMillisecond);

}  // namespace
