// How validation grows with the set: each case's fixture is made at size n and at 10n (rows, or
// tie-line groups of 32 lines) and validated in the same run, each side the best of a few runs
// in this thread's CPU time (a busy machine does not inflate it).
//   x10Rows      the validation's time at 10n over its time at n, each step starting with the
//                processor's caches emptied of the set, as a step of a large set finds them: 10
//                for a linear rule; every rule is meant to stay linear or n log n, at most 12.
//   x10RowsHot   the whole validation with the set left in the caches by the previous run,
//                where a set of n rows fits them and one of 10n may not;
//   plainX10Hot  one plain read of every cell of the same tables measured the same way: the
//                floor that memory alone sets to x10RowsHot.
//   worstStepX10 the largest growth of any one step that costs at least 2 % of the larger run;
//                the label names it, so a rule that scans the table for every row shows itself
//                (CORVANE_GROWTH_STEPS=1 lists every step's growth on standard error).
// The whole facility (tables of unequal growth) is timed by BM_FacilityValidate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/LargeFixture.h"
#include "Orin/TableModel/fixtures/PanelFixture.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"

using namespace orin::model;
using namespace orin::model::fixtures;

namespace {

double ThreadCpuNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Writes over a buffer larger than the processor's last-level cache, so that what a run reads
// next comes from memory.
void EmptyCaches() {
  static std::vector<char> sweep(size_t{96} << 20);
  static char round = 0;
  ++round;
  for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = round;
  benchmark::DoNotOptimize(sweep.data());
}

// The best of `rounds` runs of `work`, in nanoseconds of this thread's CPU time; with `cold`
// each run starts with the caches emptied.
double BestOf(int rounds, bool cold, const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    if (cold)
      EmptyCaches();
    const double start = ThreadCpuNanos();
    work();
    best = std::min(best, ThreadCpuNanos() - start);
  }
  return best;
}

struct Case {
  const char* name;
  int32_t size;  // the smaller size; the larger is ten times it
  std::function<std::shared_ptr<Document>(int32_t)> build;
  std::vector<int32_t> tables;  // table types, each named set of a type that has them
};

std::shared_ptr<Document> Filled(const std::function<void(Document&)>& fill) {
  auto doc = Document::Create();
  fill(*doc);
  return doc;
}

const Case kCases[] = {
    {"large", 2'000, [](int32_t n) { return Build(*Find("large"), {.rows = n}); }, {kLargeTable}},
    {"levels", 1'000, [](int32_t n) { return Filled([n](Document& d) { FillLevels(d, n); }); },
     {TABLE_SWITCHERDESCRIPTION}},
    {"switcherIO", 200, [](int32_t n) { return Filled([n](Document& d) { FillSwitcherRows(d, n, 16); }); },
     {TABLE_SWITCHERINPUT, TABLE_SWITCHEROUTPUT}},
    {"tieLines", 100, [](int32_t n) { return Filled([n](Document& d) { FillTieLines(d, n, 32, 16, 100); }); },
     {TABLE_PATHFINDINGSEQ, TABLE_PATHFINDINGNONSEQ, TABLE_SWITCHERINPUT, TABLE_SWITCHEROUTPUT}},
    {"devices", 800, [](int32_t n) { return Filled([n](Document& d) { FillManyPanels(d, n, 40); }); },
     {TABLE_KPDDEVICES}},
};

std::vector<std::shared_ptr<DescribedTable>> TablesOf(Document& doc, const std::vector<int32_t>& types) {
  std::vector<std::shared_ptr<DescribedTable>> tables;
  const auto add = [&](const TablePtr& table) {
    if (auto described = std::dynamic_pointer_cast<DescribedTable>(table))
      tables.push_back(std::move(described));
  };
  for (int32_t type : types) {
    if (auto* sets = doc.MultiTableCollection(type))
      std::for_each(sets->begin(), sets->end(), add);
    else
      add(doc.Table(type));
  }
  return tables;
}

// One size of a case: the whole validation's time and each step's, by "table type/step".
struct Timed {
  double whole = 0, hot = 0, plainHot = 0;  // whole: the steps' cold times added up
  int64_t rows = 0;
  size_t findings = 0;
  std::map<std::string, double> steps;
};

Timed Time(const Case& c, int32_t rows) {
  auto doc = c.build(rows);
  const auto tables = TablesOf(*doc, c.tables);
  Timed timed;
  const int rounds = 3;
  const auto validate = [&] {
    timed.findings = 0;
    for (const auto& table : tables) timed.findings += table->Validate().size();
  };
  timed.hot = BestOf(rounds, false, validate);
  for (const auto& table : tables) timed.rows += table->Count();
  // The floor: every stored cell of every row read once, in table order.
  timed.plainHot = BestOf(rounds, false, [&] {
    size_t kinds = 0;
    for (const auto& table : tables) {
      const auto& columns = table->Description().columns;
      for (const auto& row : table->Rows()) {
        const auto& described = static_cast<const DescribedRow&>(*row);
        for (const auto& column : columns) kinds += described.Cell(column.id).IsText();
      }
    }
    benchmark::DoNotOptimize(kinds);
  });
  for (const auto& table : tables) {
    if (table->Count() == 0)
      continue;
    for (const auto& step : table->Description().steps) {
      if (step.when && !step.when(*table))
        continue;
      const std::string key = std::string(table->Description().tableClass) + "/" + step.name;
      const double spent = BestOf(2, true, [&] {
        std::vector<ErrorInfo> found;
        step.run(table, found);
        benchmark::DoNotOptimize(found.size());
      });
      timed.steps[key] += spent;
      timed.whole += spent;
    }
  }
  int16_t cancel = 0;
  doc->Shutdown(cancel);
  return timed;
}

void BM_ValidationGrowth(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  Timed small, large;
  for (auto _ : state) {
    small = Time(c, c.size);
    large = Time(c, c.size * 10);
  }
  double worst = 0;
  std::string worstName = "-";
  const bool listing = std::getenv("CORVANE_GROWTH_STEPS") != nullptr;
  for (const auto& [name, spent] : large.steps) {
    const auto found = small.steps.find(name);
    if (listing && found != small.steps.end())
      std::fprintf(stderr, "%s %s: %.3f ms -> %.3f ms (x%.1f)\n", c.name, name.c_str(), found->second * 1e-6,
                   spent * 1e-6, spent / std::max(found->second, 1.0));
    if (spent < large.whole * 0.02 || found == small.steps.end() || found->second <= 0)
      continue;
    if (spent / found->second > worst) {
      worst = spent / found->second;
      worstName = name;
    }
  }
  state.SetLabel(std::string(c.name) + " " + std::to_string(c.size) + "/" + std::to_string(c.size * 10) +
                 " worst: " + worstName);
  state.counters["msAtN"] = small.hot * 1e-6;
  state.counters["msAt10N"] = large.hot * 1e-6;
  state.counters["rowsAtN"] = static_cast<double>(small.rows);
  state.counters["rowsAt10N"] = static_cast<double>(large.rows);
  state.counters["x10Rows"] = large.whole / small.whole;
  state.counters["x10RowsHot"] = large.hot / small.hot;
  state.counters["plainX10Hot"] = large.plainHot / small.plainHot;
  state.counters["worstStepX10"] = worst;
  state.counters["findingsAt10N"] = static_cast<double>(large.findings);
}
BENCHMARK(BM_ValidationGrowth)
    ->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
