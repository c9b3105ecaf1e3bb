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
// The facility's tables grow unequally with its size: each of its steps is taken against its
// own table type's growth in rows, and x10Rows against the time a linear growth of every step
// would give (the hot figures against the rows' growth as a whole). Its whole-set time at full
// scale is BM_FacilityValidate's.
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
#include "Orin/TableModel/fixtures/FacilityFixture.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/LargeFixture.h"
#include "Orin/TableModel/fixtures/PanelFixture.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "bench/cpuTime.h"
#include "bench/model/readEveryCell.h"
#include "bench/smoke.h"

using namespace orin::model;
using namespace orin::model::fixtures;

namespace {

// Writes over a buffer larger than the processor's last-level cache, so that what a run reads
// next comes from memory (a smoke run, which reads no figure, sweeps 1 MiB).
void EmptyCaches() {
  static std::vector<char> sweep(bench::SmokeRun() ? size_t{1} << 20 : size_t{96} << 20);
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
    const double start = bench::ThreadCpuNanos();
    work();
    best = std::min(best, bench::ThreadCpuNanos() - start);
  }
  return best;
}

// A smoke run reads no figure: one run of each measurement, at a tenth of the sizes.
int Rounds(int measuring) {
  return bench::SmokeRun() ? 1 : measuring;
}
int32_t SizeOf(int32_t measuring) {
  return bench::SmokeRun() ? std::max<int32_t>(measuring / 10, 10) : measuring;
}

struct Case {
  const char* name;
  int32_t size;  // the smaller size; the larger is ten times it
  std::function<std::shared_ptr<Document>(int32_t)> build;
  std::vector<int32_t> tables;  // table types, each named set of a type that has them; none: every type
  // Whether each step's growth is taken against its own table type's growth in rows: for a
  // fixture whose tables do not all grow by ten.
  bool byTableRows = false;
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
    {"facility", 5'000, [](int32_t n) { return Filled([n](Document& d) { FillFacility(d, n); }); }, {}, true},
};

std::vector<std::shared_ptr<DescribedTable>> TablesOf(Document& doc, const std::vector<int32_t>& types) {
  std::vector<std::shared_ptr<DescribedTable>> tables;
  const auto add = [&](const TablePtr& table) {
    if (auto described = std::dynamic_pointer_cast<DescribedTable>(table))
      tables.push_back(std::move(described));
  };
  std::vector<int32_t> all = types;
  if (all.empty()) {
    for (int32_t type = TABLE_NONE + 1; type < TABLE_END; ++type)
      if (doc.Catalog().Has(type))
        all.push_back(type);
  }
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
  double whole = 0, hot = 0, plainHot = 0;  // whole: the steps' cold times added up
  int64_t rows = 0;
  size_t findings = 0;
  std::map<std::string, double> steps;
  std::map<std::string, int64_t> rowsOf;  // by table type
};

Timed Time(const Case& c, int32_t rows) {
  auto doc = c.build(rows);
  const auto tables = TablesOf(*doc, c.tables);
  Timed timed;
  const int rounds = Rounds(3);
  const auto validate = [&] {
    timed.findings = 0;
    for (const auto& table : tables) timed.findings += table->Validate().size();
  };
  timed.hot = BestOf(rounds, false, validate);
  for (const auto& table : tables) {
    timed.rows += table->Count();
    timed.rowsOf[std::string(table->Description().tableClass)] += table->Count();
  }
  // The floor: every stored cell of every row read once, in table order.
  timed.plainHot = BestOf(rounds, false, [&] { bench::ReadEveryCell(tables); });
  for (const auto& table : tables) {
    if (table->Count() == 0)
      continue;
    for (const auto& step : table->Description().steps) {
      if (step.when && !step.when(*table))
        continue;
      const std::string key = std::string(table->Description().tableClass) + "/" + step.name;
      const double spent = BestOf(Rounds(2), true, [&] {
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
    small = Time(c, SizeOf(c.size));
    large = Time(c, SizeOf(c.size) * 10);
  }
  // A step's expected growth: ten, or its table type's growth in rows.
  const auto expected = [&](const std::string& step) {
    if (!c.byTableRows)
      return 10.0;
    const std::string type = step.substr(0, step.find('/'));
    const auto at = [&](const Timed& t) {
      const auto found = t.rowsOf.find(type);
      return found == t.rowsOf.end() ? 0.0 : static_cast<double>(found->second);
    };
    return at(small) > 0 ? at(large) / at(small) : 10.0;
  };
  double worst = 0, linear = 0;  // linear: the larger run's time if every step grew as its rows
  std::string worstName = "-";
  const bool listing = std::getenv("CORVANE_GROWTH_STEPS") != nullptr;
  for (const auto& [name, spent] : large.steps) {
    const auto found = small.steps.find(name);
    if (found == small.steps.end())
      continue;
    const double growth = spent / std::max(found->second, 1.0) * 10.0 / expected(name);
    linear += found->second * expected(name);
    if (listing)
      std::fprintf(stderr, "%s %s: %.3f ms -> %.3f ms (x%.1f for x10 rows)\n", c.name, name.c_str(),
                   found->second * 1e-6, spent * 1e-6, growth);
    if (spent < large.whole * 0.02 || found->second <= 0)
      continue;
    if (growth > worst) {
      worst = growth;
      worstName = name;
    }
  }
  state.SetLabel(std::string(c.name) + " " + std::to_string(SizeOf(c.size)) + "/" +
                 std::to_string(SizeOf(c.size) * 10) + " worst: " + worstName);
  state.counters["msAtN"] = small.hot * 1e-6;
  state.counters["msAt10N"] = large.hot * 1e-6;
  state.counters["rowsAtN"] = static_cast<double>(small.rows);
  state.counters["rowsAt10N"] = static_cast<double>(large.rows);
  // Scaled to ten times the rows where the tables grow unequally.
  const double scale = c.byTableRows ? 10.0 * small.whole / std::max(linear, 1.0) : 1.0;
  const double rowScale = c.byTableRows ? 10.0 * static_cast<double>(small.rows) / static_cast<double>(large.rows) : 1.0;
  state.counters["x10Rows"] = large.whole / small.whole * scale;
  state.counters["x10RowsHot"] = large.hot / small.hot * rowScale;
  state.counters["plainX10Hot"] = large.plainHot / small.plainHot * rowScale;
  state.counters["worstStepX10"] = worst;
  state.counters["findingsAt10N"] = static_cast<double>(large.findings);
}
BENCHMARK(BM_ValidationGrowth)
    ->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
