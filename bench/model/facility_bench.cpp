// The whole set: the `facility` fixture at about 50,000 rows, built (rows/s, with the
// Document's events), validated table by table (row-steps/s, and the whole set in ms of this
// thread's CPU time, the best of the runs) and shut down (ms). Each against a baseline in the
// same process: building against adding as many rows to a table without a Document,
// validating against the `large` table's own validation per row-step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/fixtures/FacilityFixture.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/LargeFixture.h"
#include "bench/smoke.h"

using namespace orin::model;
using namespace orin::model::fixtures;

namespace {

constexpr int32_t kFacilityRows = 50'000;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void ShutDown(Document& doc) {
  int16_t cancel = 0;
  doc.Shutdown(cancel);
}

// Every table of the Document: the single ones and every named set.
std::vector<TablePtr> AllTables(Document& doc) {
  std::vector<TablePtr> tables;
  for (int32_t type = TABLE_NONE + 1; type < TABLE_END; ++type) {
    if (!doc.Catalog().Has(type))
      continue;
    if (auto* sets = doc.MultiTableCollection(type))
      tables.insert(tables.end(), sets->begin(), sets->end());
    else if (auto table = doc.Table(type))
      tables.push_back(table);
  }
  return tables;
}

int64_t RowSteps(const std::vector<TablePtr>& tables) {
  int64_t n = 0;
  for (const auto& t : tables) {
    if (auto described = std::dynamic_pointer_cast<DescribedTable>(t))
      n += static_cast<int64_t>(t->Count()) * static_cast<int64_t>(described->Description().steps.size());
  }
  return n;
}

void BM_FacilityBuild(benchmark::State& state) {
  int64_t rows = 0;
  double spent = 0;
  for (auto _ : state) {
    auto doc = Document::Create();
    int64_t events = 0;
    ScopedConnection counting = doc->Events().OnRowAdded.Connect([&](const RowPtr&, EventSources) { ++events; });
    const auto start = std::chrono::steady_clock::now();
    FillFacility(*doc, kFacilityRows);
    const double once = Seconds(start);
    spent += once;
    state.SetIterationTime(once);
    rows = CountRows(*doc);
    benchmark::DoNotOptimize(events);
    ShutDown(*doc);
  }
  // The baseline: as many rows added to a table that has no Document.
  const auto start = std::chrono::steady_clock::now();
  auto loose = DescribedTable::Create(LargeDescription());
  for (int64_t i = 0; i < rows; ++i) AddRow(loose, {{LARGE_PROP_NAME, "ROW"}, {LARGE_PROP_NUMBER, int32_t(i)}});
  const double plain = Seconds(start);
  loose->Shutdown();
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["vsNoDocument"] = spent / static_cast<double>(state.iterations()) / plain;
}
BENCHMARK(BM_FacilityBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));

void BM_FacilityValidate(benchmark::State& state) {
  auto doc = Document::Create();
  FillFacility(*doc, kFacilityRows);
  const auto tables = AllTables(*doc);
  const int64_t steps = RowSteps(tables);
  // The baseline: the `large` table's validation, per row-step.
  auto large = Build(*Find("large"), {.rows = 20'000});
  auto largeTable = large->Table(kLargeTable);
  double largeBest = 1e300;
  for (int round = 0; round < 3; ++round) {
    const double baseStart = ThreadCpuSeconds();
    benchmark::DoNotOptimize(largeTable->Validate());
    largeBest = std::min(largeBest, ThreadCpuSeconds() - baseStart);
  }
  const double perLargeStep = largeBest / (20'000.0 * kLargeRowSteps);
  ShutDown(*large);
  large.reset();

  // The whole set's time is this thread's CPU time, the best of the runs: a busy machine
  // inflates neither.
  size_t findings = 0;
  double spent = 1e300;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    for (const auto& table : tables) findings += table->Validate().size();
    spent = std::min(spent, ThreadCpuSeconds() - start);
  }
  benchmark::DoNotOptimize(findings);
  state.SetItemsProcessed(state.iterations() * steps);
  state.counters["rowSteps"] = static_cast<double>(steps);
  state.counters["wholeSetMs"] = spent * 1e3;
  state.counters["vsLargeRowStep"] = spent / static_cast<double>(steps) / perLargeStep;
  ShutDown(*doc);
}
BENCHMARK(BM_FacilityValidate)->Unit(benchmark::kMillisecond);

void BM_FacilityShutdown(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = Document::Create();
    FillFacility(*doc, kFacilityRows);
    const auto start = std::chrono::steady_clock::now();
    ShutDown(*doc);
    state.SetIterationTime(Seconds(start));
  }
}
BENCHMARK(BM_FacilityShutdown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));

}  // namespace
