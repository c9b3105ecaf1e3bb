// The editor's checks before Apply: the three generic checks (a refused blank
// name, unique names, unique pairs) in one collection over a grid of live rows
// that all pass, against one plain pass that reads the same cells and row
// states and keeps the same two sets (counter "ratio": the checks' time over the
// plain pass's). Two sizes show that the time per row stays flat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/checks/modChecks.h"
#include "Orin/Application/fixtures/CheckGrid.h"
#include "Orin/Application/tableview/RowData.h"
#include "bench/elapsed.h"
#include "bench/smoke.h"

using namespace orin::editor;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kName = 0, kFirst = 2, kSecond = 3;

std::string textOf(BaseView& view, int32_t row, int32_t property) {
  const auto value = view.Cell(row, property, VALUE_TYPE_TEXT);
  return value.IsText() ? value.Text() : std::string();
}

// The same verdict as the three checks, reading each cell and state once.
bool plainPass(BaseView& view) {
  std::unordered_set<std::string> names, pairs;
  const int32_t lastRow = view.LastRow();
  for (int32_t row = 1; row <= lastRow; ++row) {
    const auto state = view.GetRowData(row)->RowState();
    if (state != ROWSTATE_NEW && state != ROWSTATE_CHANGED && state != ROWSTATE_CLEAN)
      continue;
    const std::string name = textOf(view, row, kName);
    if (name.empty() || !names.insert(name).second)
      return false;
    if (!pairs.insert(textOf(view, row, kFirst) + '\0' + textOf(view, row, kSecond)).second)
      return false;
  }
  return true;
}

void BM_GenericChecksBeforeApply(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  fixtures::CheckGrid grid(rows);
  std::vector<std::string> specs;
  for (int32_t i = 1; i <= rows; ++i) {
    const std::string n = std::to_string(i);
    specs.push_back((i % 3 ? "u|Name " : "n|Name ") + n + "|Area " + std::to_string(i % 50) + "|Port " + n);
  }
  grid.Fill({kName, kFirst, kSecond}, specs);
  BaseView& view = grid.View();
  Checks checks;
  checks.Add(modChecks::CreateIllegalValueCheck(kName, "", "Name may not be blank."));
  checks.Add(modChecks::CreateUseCountCheck(kName, 1, "Names must be unique."));
  checks.Add(modChecks::CreateUseCountAcrossPropertiesCheck(kFirst, kSecond, 1, "The pair must be unique."));

  double checked = 0, plain = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    const bool accepted = checks.PreCommit(view);
    checked += bench::SecondsSince(start);
    start = Clock::now();
    const bool plainAccepted = plainPass(view);
    plain += bench::SecondsSince(start);
    if (!accepted || !plainAccepted)
      state.SkipWithError("the grid was refused");
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["ns_per_row"] = checked * 1e9 / passes / rows;
  state.counters["plain_ns_per_row"] = plain * 1e9 / passes / rows;
  state.counters["ratio"] = checked / plain;
}

}  // namespace

BENCHMARK(BM_GenericChecksBeforeApply)
    ->Apply([](benchmark::internal::Benchmark* b) { ::bench::Sizes(b, {1250, 5000}); })
    ->Unit(benchmark::kMillisecond);
