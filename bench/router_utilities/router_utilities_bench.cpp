// A restore of 4096 statuses from a router save file, in requests of 18 with pacing off:
// (R) RouterVault's restore over its real controls, reading and examining the file and
// sending each request through MatrixControlCtl to the router control server; (B) the same
// 228 requests sent straight through MatrixControlCtl, in the same run. Reported: the time
// of each; the ratio R/B is the cost of the file and the window around the sending. Runs
// inside a network namespace of its own (the requests go to the boards' multicast group),
// with the sample facility (5 outputs, 3 levels, 6 inputs) as the active set.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/smoke.h"
#include "bench/suiteInstallation.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/programs/RouterVault/ComponentForm.h"
#include "suite/programs/RouterVault/Form1.h"
#include "suite/programs/RouterVault/RouterSaveFile.h"

namespace {

constexpr int kStatuses = 4096;
using suite::routervault::RestoreEntry;

suite::socket::testing::NetNamespace& network() {
  static suite::socket::testing::NetNamespace net;
  return net;
}

// The statuses of the file: every output and level of the set in turn, inputs varying, the
// security code the same within each request of 18 (so that a set whose boards group the
// requests by security still sends 228).
std::vector<RestoreEntry> statuses() {
  std::vector<RestoreEntry> all;
  for (int i = 0; i < kStatuses; ++i)
    all.push_back({static_cast<std::int16_t>(i % 5), static_cast<std::int16_t>((i / 5) % 3),
                   static_cast<std::int16_t>(i % 6), static_cast<std::int16_t>((i / 18) % 3 == 2 ? 3 : (i / 18) % 3),
                   4});
  return all;
}

std::string saveFile(const std::string& setName, std::int16_t setNumber) {
  const std::string path = (cvbench::installation().root / "bench.rsv").string();
  std::string bytes = suite::routervault::HeaderLine({setName, setNumber, "6.0.0", "12/19/2026 14:05:09"});
  for (const auto& e : statuses())
    bytes += suite::routervault::StatusLine({e.output, e.level, e.input,
                                             static_cast<std::int16_t>(e.code == 3   ? 4
                                                                       : e.code == 1 ? 2
                                                                                     : 0),
                                             e.panel});
  bytes += suite::routervault::TerminatorLine();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

bool ready(benchmark::State& state) {
  if (!network().available()) {
    bench::SkipHere(state, network().reason());
    return false;
  }
  if (!cvbench::installation().ok) {
    state.SkipWithError("the installation could not be made");
    return false;
  }
  return true;
}

void BM_RestoreStraight(benchmark::State& state) {
  if (!ready(state))
    return;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  suite::clientkit::WaitingDelivery delivery(ui.loop());
  platform::com::setDelivery(&delivery);
  {
    suite::controls::MatrixControlCtl control;
    const auto all = statuses();
    for (auto _ : state) {
      for (std::size_t at = 0; at < all.size(); at += 18) {
        std::vector<std::int16_t> l, i, o, c, p;
        for (std::size_t k = at; k < std::min(all.size(), at + 18); ++k) {
          l.push_back(all[k].level), i.push_back(all[k].input), o.push_back(all[k].output);
          c.push_back(all[k].code), p.push_back(all[k].panel);
        }
        control.Restore(static_cast<std::int16_t>(l.size()), l, i, o, c, p, 99);
      }
    }
  }
  platform::com::setDelivery(nullptr);
  state.counters["requests"] = (kStatuses + 17) / 18;
}

void BM_RestoreThroughRouterVault(benchmark::State& state) {
  if (!ready(state))
    return;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  suite::clientkit::WaitingDelivery delivery(ui.loop());
  platform::com::setDelivery(&delivery);
  {
    suite::routervault::ComponentForm components;
    const std::string path = saveFile(components.ActiveSetName(), components.ActiveSetNumber());
    suite::routervault::Form1 form(components, "6.0.0", [] {});
    form.Show();
    form.SetPacing(false);
    for (auto _ : state) {
      ui.expectFileDialog(platform::ui::FileDialog::Kind::Open, "Restore Router Status", path);
      form.Restore();
      if (form.Total() != kStatuses || !ui.verify().empty())
        state.SkipWithError(("restored " + std::to_string(form.Total()) + " statuses: " + ui.verify()).c_str());
    }
    state.counters["grouped"] = form.GroupBySecurity();
    form.Unload();
  }
  platform::com::setDelivery(nullptr);
  state.counters["requests"] = (kStatuses + 17) / 18;
}

BENCHMARK(BM_RestoreStraight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreThroughRouterVault)->Unit(benchmark::kMillisecond);

}  // namespace
