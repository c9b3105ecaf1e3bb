// How validation grows with the set: each case is validated at n rows and at 10n in the same
// run, each side the best of a few runs in this thread's CPU time (a busy machine does not
// inflate it). `x10Rows` is the time at 10n over the time at n: 10 for a linear validation;
// every rule is meant to stay linear or n log n, at most 12. `worstStepX10` is the largest
// growth of any one step that costs at least 2 % of the larger run, and the label names it,
// so a rule that scans the table for every row shows itself (CORVANE_GROWTH_STEPS=1 lists every
// step's growth on standard error).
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
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/fixtures/FacilityFixture.h"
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

// The best of `rounds` runs of `work`, in nanoseconds of this thread's CPU time.
double BestOf(int rounds, const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const double start = ThreadCpuNanos();
    work();
    best = std::min(best, ThreadCpuNanos() - start);
  }
  return best;
}

struct Case {
  const char* name;
  int32_t rows;  // the smaller size; the larger is ten times it
  std::function<std::shared_ptr<Document>(int32_t)> build;
  std::vector<int32_t> tables;  // table types; every named set of a type that has them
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
    {"facility", 5'000, [](int32_t n) { return Filled([n](Document& d) { FillFacility(d, n); }); }, {}},
};

std::vector<std::shared_ptr<DescribedTable>> TablesOf(Document& doc, const std::vector<int32_t>& types) {
  std::vector<int32_t> all = types;
  if (all.empty()) {
    for (int32_t type = TABLE_NONE + 1; type < TABLE_END; ++type)
      if (doc.Catalog().Has(type))
        all.push_back(type);
  }
  std::vector<std::shared_ptr<DescribedTable>> tables;
  const auto add = [&](const TablePtr& table) {
    if (auto described = std::dynamic_pointer_cast<DescribedTable>(table))
      tables.push_back(std::move(described));
  };
  for (int32_t type : all) {
    if (auto* sets = doc.MultiTableCollection(type))
      std::for_each(sets->begin(), sets->end(), add);
    else
      add(doc.Table(type));
  }
  return tables;
}

// One size of a case: the whole validation's time and each step's, by "table type/step".
struct Timed {
  double whole = 0;
  size_t findings = 0;
  std::map<std::string, double> steps;
};

Timed Time(const Case& c, int32_t rows) {
  auto doc = c.build(rows);
  const auto tables = TablesOf(*doc, c.tables);
  Timed timed;
  const int rounds = 3;
  timed.whole = BestOf(rounds, [&] {
    timed.findings = 0;
    for (const auto& table : tables) timed.findings += table->Validate().size();
  });
  for (const auto& table : tables) {
    for (const auto& step : table->Description().steps) {
      if (step.when && !step.when(*table))
        continue;
      const std::string key = std::string(table->Description().tableClass) + "/" + step.name;
      timed.steps[key] += BestOf(rounds, [&] {
        std::vector<ErrorInfo> found;
        step.run(table, found);
        benchmark::DoNotOptimize(found.size());
      });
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
    small = Time(c, c.rows);
    large = Time(c, c.rows * 10);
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
  state.SetLabel(std::string(c.name) + " " + std::to_string(c.rows) + "/" + std::to_string(c.rows * 10) +
                 " worst: " + worstName);
  state.counters["msAtN"] = small.whole * 1e-6;
  state.counters["msAt10N"] = large.whole * 1e-6;
  state.counters["x10Rows"] = large.whole / small.whole;
  state.counters["worstStepX10"] = worst;
  state.counters["findingsAt10N"] = static_cast<double>(large.findings);
}
BENCHMARK(BM_ValidationGrowth)
    ->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
