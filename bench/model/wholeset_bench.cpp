// Whole-set validation as a facility grows in every table at once: N levels over N/16 switchers
// of 16 levels (two RV boards each), every switcher with 8 inputs and 8 outputs holding an entry
// on each of its levels, and N/16 control panels on N/400 S boards. The set is made at 1 k, 4 k
// and 16 k levels and each is validated table by table, the best of five runs in this thread's
// CPU time. The plain work is one read of every stored cell of the same tables, measured alike.
//   exponent       the slope of log(validation time) over log(levels) across the three sizes:
//                  1 for validation that grows as the set does
//   plainExponent  the same for the plain read: the floor memory alone sets
//   xPlainAt<N>    the validation's time over the plain read's at each size
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/fixtures/PanelFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "bench/cpuTime.h"
#include "bench/model/readEveryCell.h"
#include "bench/smoke.h"

using namespace orin::model;
using namespace orin::model::fixtures;

namespace {
// Its own names: the model benchmarks are compiled together.
namespace wholeset {

constexpr int32_t kLevelsPerSwitcher = 16;
constexpr int32_t kLevelsPerBoard = 8;
constexpr int32_t kRowsPerSwitcher = 8;

std::string BoardAddress(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "00A0C2%06X", static_cast<unsigned>(n));
  return text;
}

std::shared_ptr<Document> Facility(int32_t levels) {
  auto doc = Document::Create();
  const int32_t switchers = levels / kLevelsPerSwitcher;
  for (int32_t s = 0; s < switchers; ++s) {
    const std::string name = "SW" + std::to_string(s + 1);
    std::vector<RowPtr> own;
    RowPtr board;
    for (int32_t l = 0; l < kLevelsPerSwitcher; ++l) {
      const int32_t i = s * kLevelsPerSwitcher + l;
      if (i % kLevelsPerBoard == 0)
        board = AddBoard(*doc, "RV" + std::to_string(i / kLevelsPerBoard + 1), NETDESC_TYPE_RV,
                         BoardAddress(i / kLevelsPerBoard + 1));
      auto level = AddLevel(*doc, name, "L" + std::to_string(l + 1), board, SWITDESC_DRIVER_BINARY,
                            static_cast<int16_t>(l % kLevelsPerBoard + 1));
      level->SetValue(SWITDESC_PROP_INPUTS, std::to_string(kRowsPerSwitcher));
      level->SetValue(SWITDESC_PROP_OUTPUTS, std::to_string(kRowsPerSwitcher));
      own.push_back(level);
    }
    for (int32_t r = 0; r < kRowsPerSwitcher; ++r) {
      std::vector<std::pair<RowPtr, std::string>> inputs, outputs;
      for (const auto& level : own) {
        inputs.emplace_back(level, std::to_string(r) + (r % 2 ? "P" : ""));
        outputs.emplace_back(level, std::to_string(r));
      }
      AddSwitcherRow(*doc, TABLE_SWITCHERINPUT, name, "IN" + std::to_string(r + 1), inputs);
      AddSwitcherRow(*doc, TABLE_SWITCHEROUTPUT, name, "OUT" + std::to_string(r + 1), outputs);
    }
  }
  FillManyPanels(*doc, levels / 16, std::max(2, levels / 400));
  return doc;
}

std::vector<std::shared_ptr<DescribedTable>> AllTables(Document& doc) {
  std::vector<std::shared_ptr<DescribedTable>> tables;
  const auto add = [&](const TablePtr& table) {
    if (auto described = std::dynamic_pointer_cast<DescribedTable>(table))
      tables.push_back(std::move(described));
  };
  for (int32_t type = TABLE_NONE + 1; type < TABLE_END; ++type) {
    if (!doc.Catalog().Has(type))
      continue;
    if (auto* sets = doc.MultiTableCollection(type))
      std::for_each(sets->begin(), sets->end(), add);
    else
      add(doc.Table(type));
  }
  return tables;
}

double BestOf(int rounds, const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const double start = bench::ThreadCpuNanos();
    work();
    best = std::min(best, bench::ThreadCpuNanos() - start);
  }
  return best;
}

struct Sized {
  int32_t levels = 0;
  double validate = 0, plain = 0;
  size_t findings = 0;
  int64_t rows = 0;
};

Sized Measure(int32_t levels) {
  auto doc = Facility(levels);
  const auto tables = AllTables(*doc);
  const int rounds = bench::SmokeRun() ? 1 : 5;
  Sized sized;
  sized.levels = levels;
  sized.validate = BestOf(rounds, [&] {
    sized.findings = 0;
    for (const auto& table : tables) sized.findings += table->Validate().size();
  });
  sized.plain = BestOf(rounds, [&] { bench::ReadEveryCell(tables); });
  for (const auto& table : tables) sized.rows += table->Count();
  int16_t cancel = 0;
  doc->Shutdown(cancel);
  return sized;
}

// The least-squares slope of log(y) over log(x).
double Slope(const std::vector<Sized>& runs, double Sized::*y) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = static_cast<double>(runs.size());
  for (const auto& r : runs) {
    const double lx = std::log(static_cast<double>(r.levels)), ly = std::log(std::max(r.*y, 1.0));
    sx += lx;
    sy += ly;
    sxx += lx * lx;
    sxy += lx * ly;
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

void BM_WholeSetGrowth(benchmark::State& state) {
  const std::vector<int32_t> sizes =
      bench::SmokeRun() ? std::vector<int32_t>{64, 256, 1024} : std::vector<int32_t>{1'000, 4'000, 16'000};
  std::vector<Sized> runs;
  for (auto _ : state) {
    runs.clear();
    for (int32_t levels : sizes) runs.push_back(Measure(levels));
  }
  state.counters["exponent"] = Slope(runs, &Sized::validate);
  state.counters["plainExponent"] = Slope(runs, &Sized::plain);
  for (const auto& r : runs) {
    const std::string n = std::to_string(r.levels);
    state.counters["msAt" + n] = r.validate * 1e-6;
    state.counters["xPlainAt" + n] = r.validate / std::max(r.plain, 1.0);
  }
  state.counters["rowsAtLargest"] = static_cast<double>(runs.back().rows);
  state.counters["findingsAtLargest"] = static_cast<double>(runs.back().findings);
}
BENCHMARK(BM_WholeSetGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace wholeset
}  // namespace
