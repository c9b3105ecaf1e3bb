// The object model's costs, each against a baseline run in the same process:
// a read through IRow::Value against the cell itself, adding rows with the
// Document's events against adding them to a table without a Document, a walk
// by position against enumeration, and validation of the `large` fixture
// against one plain pass over the same cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/LargeFixture.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"
#include "Orin/TableModel/fixtures/RuleFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/Vocabularies.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "bench/cpuTime.h"

using namespace orin::model;
using namespace orin::model::fixtures;

namespace {

// Nanoseconds per call of `work`, the best of a few timed runs of `n` calls.
double NanosPer(int64_t n, const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < n; ++i) work();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count() / static_cast<double>(n));
  }
  return best;
}

struct LargeDocument {
  explicit LargeDocument(int32_t rows) : doc(Build(*Find("large"), {.rows = rows})), table(doc->Table(kLargeTable)) {}
  ~LargeDocument() {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  std::shared_ptr<Document> doc;
  TablePtr table;
};

void Ratio(benchmark::State& state, const char* name, double nanosPerItem, double baselineNanos) {
  state.counters[name] = nanosPerItem / baselineNanos;
}

void BM_InterfaceRead(benchmark::State& state) {
  LargeDocument large(10);
  auto row = large.table->Item(int32_t{5});
  auto described = std::dynamic_pointer_cast<DescribedRow>(row);
  const double cell = NanosPer(1'000'000, [&] { benchmark::DoNotOptimize(described->Cell(LARGE_PROP_NUMBER)); });
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(row->GetValue(LARGE_PROP_NUMBER));
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations());
  Ratio(state, "vsCellRead", spent.count() / static_cast<double>(state.iterations()), cell);
}
BENCHMARK(BM_InterfaceRead);

void BM_AddRowWithEvents(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  auto fill = [rows](const TablePtr& table) {
    for (int32_t i = 0; i < rows; ++i) AddRow(table, {{LARGE_PROP_NAME, "ROW"}, {LARGE_PROP_NUMBER, i}});
  };
  const double plain = NanosPer(3, [&] {
    auto loose = DescribedTable::Create(LargeDescription());
    fill(loose);
    loose->Shutdown();
  });
  double spent = 0;
  for (auto _ : state) {
    LargeDocument large(0);
    const auto start = std::chrono::steady_clock::now();
    fill(large.table);
    const std::chrono::duration<double, std::nano> once = std::chrono::steady_clock::now() - start;
    spent += once.count();
    state.SetIterationTime(once.count() * 1e-9);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  Ratio(state, "vsNoDocument", spent / static_cast<double>(state.iterations()), plain);
}
BENCHMARK(BM_AddRowWithEvents)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WalkByPosition(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  LargeDocument large(rows);
  const double enumeration = NanosPer(20, [&] {
    for (const auto& row : large.table->Rows()) benchmark::DoNotOptimize(row.get());
  });
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int32_t i = 1; i <= rows; ++i) benchmark::DoNotOptimize(large.table->Item(Value(i)).get());
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["nsPerRow"] = spent.count() / static_cast<double>(state.iterations() * rows);
  Ratio(state, "vsEnumeration", spent.count() / static_cast<double>(state.iterations()), enumeration);
}
BENCHMARK(BM_WalkByPosition)->Arg(2000)->Arg(8000)->Arg(32000);

void BM_ValidateLarge(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  LargeDocument large(rows);
  // The plain pass: every step's cell of every row read once.
  const double plain = NanosPer(5, [&] {
    int32_t bad = 0;
    for (const auto& row : large.table->Rows()) {
      auto r = std::static_pointer_cast<DescribedRow>(row);
      bad += r->Cell(LARGE_PROP_NAME).Text().empty();
      const double n = r->Cell(LARGE_PROP_NUMBER).Number();
      bad += n < 0 || n > 9999;
      bad += r->Cell(LARGE_PROP_GROUP).Row() == nullptr;
    }
    benchmark::DoNotOptimize(bad);
  });
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(large.table->Validate());
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations() * rows * kLargeRowSteps);
  Ratio(state, "vsPlainPass", spent.count() / static_cast<double>(state.iterations()), plain);
}
BENCHMARK(BM_ValidateLarge)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The level table's 54 steps over N valid levels (row-steps/s to set against
// BM_ValidateLarge's); 1,000 and 4,000 levels show whether it stays linear.
void BM_ValidateLevels(benchmark::State& state) {
  const int32_t levels = static_cast<int32_t>(state.range(0));
  auto doc = Document::Create();
  FillLevels(*doc, levels);
  auto table = doc->Table(TABLE_SWITCHERDESCRIPTION);
  const auto steps = static_cast<int64_t>(SwitcherDescriptionTableDescription().steps.size());
  for (auto _ : state) benchmark::DoNotOptimize(table->Validate());
  state.SetItemsProcessed(state.iterations() * levels * steps);
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}
BENCHMARK(BM_ValidateLevels)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The input and output tables of one switcher of 16 levels with N valid rows
// each: time per row-level entry (inputs and outputs), against one plain entry
// lookup in the managers for each of the same entries.
void BM_ValidateSwitcherIO(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  constexpr int32_t kLevels = 16;
  auto doc = Document::Create();
  FillSwitcherRows(*doc, rows, kLevels);
  auto inputs = doc->Table(TABLE_SWITCHERINPUT, Value("SW1"));
  auto outputs = doc->Table(TABLE_SWITCHEROUTPUT, Value("SW1"));
  const auto levels = Levels(*SwitcherOf(inputs));
  std::vector<int32_t> inputIds, outputIds, levelIds;
  for (const auto& row : inputs->Rows()) inputIds.push_back(LogicalRowOf(*row)->Id());
  for (const auto& row : outputs->Rows()) outputIds.push_back(LogicalRowOf(*row)->Id());
  for (const auto& level : levels) levelIds.push_back(level->Id());
  auto& inputManager = *InputManagerOf(*doc);
  auto& outputManager = *OutputManagerOf(*doc);
  const int64_t entries = 2LL * rows * kLevels;
  const double lookup = NanosPer(3,
                                 [&] {
                                   InputEntry entry;
                                   int16_t output = 0;
                                   for (int32_t level : levelIds) {
                                     for (int32_t id : inputIds)
                                       benchmark::DoNotOptimize(inputManager.GetEntry(id, level, entry));
                                     for (int32_t id : outputIds)
                                       benchmark::DoNotOptimize(outputManager.GetEntry(id, level, output));
                                   }
                                 }) /
                        static_cast<double>(entries);
  size_t findings = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) findings += inputs->Validate().size() + outputs->Validate().size();
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  if (findings != 0)
    state.SkipWithError("the switcher-rows fixture should be valid");
  state.SetItemsProcessed(state.iterations() * entries);
  const double perEntry = spent.count() / static_cast<double>(state.iterations() * entries);
  state.counters["nsPerEntry"] = perEntry;
  state.counters["nsPerLookup"] = lookup;
  Ratio(state, "vsLookup", perEntry, lookup);
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}
BENCHMARK(BM_ValidateSwitcherIO)->Arg(2000)->Unit(benchmark::kMillisecond);

// N tie-line groups of 32 lines over the 16 levels of one switcher with 100
// named inputs and outputs, none conflicting: the tie-line conflict steps of
// both sides (the groups' input and output conflicts, the switcher input and
// output tables' path-finding conflicts), per line, against building the
// groups' input and output use maps of every level once.
void BM_TieLineConflicts(benchmark::State& state) {
  const int32_t groups = static_cast<int32_t>(state.range(0));
  constexpr int32_t kLines = 32, kLevels = 16;
  auto doc = Document::Create();
  FillTieLines(*doc, groups, kLines, kLevels, 100);
  auto seq = doc->Table(TABLE_PATHFINDINGSEQ);
  auto inputs = doc->Table(TABLE_SWITCHERINPUT, Value("SW1"));
  auto outputs = doc->Table(TABLE_SWITCHEROUTPUT, Value("SW1"));
  const auto levels = Levels(*SwitcherOf(inputs));
  auto step = [](const TablePtr& table, const std::string& name) {
    for (const auto& s : std::dynamic_pointer_cast<DescribedTable>(table)->Description().steps) {
      if (s.name == name)
        return s;
    }
    return ValidationStep{};
  };
  const std::pair<TablePtr, ValidationStep> steps[] = {
      {seq, step(seq, "ExecuteSwitcherOutputConflictRule")},
      {seq, step(seq, "ExecuteSwitcherInputConflictRule")},
      {inputs, step(inputs, "ExecutePathFindingConflictRule")},
      {outputs, step(outputs, "ExecutePathFindingConflictRule")},
  };
  const int64_t lines = static_cast<int64_t>(groups) * kLines;
  const double maps = NanosPer(3,
                               [&] {
                                 const TieLines tieLines(*doc);
                                 for (const auto& level : levels) {
                                   benchmark::DoNotOptimize(tieLines.InputUse(*level));
                                   benchmark::DoNotOptimize(tieLines.OutputUse(*level));
                                 }
                               }) /
                      static_cast<double>(lines);
  size_t findings = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<ErrorInfo> found;
    for (const auto& [table, s] : steps) s.run(table, found);
    findings += found.size();
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  if (findings != 0)
    state.SkipWithError("the tie-lines fixture should have no conflicts");
  state.SetItemsProcessed(state.iterations() * lines);
  const double perLine = spent.count() / static_cast<double>(state.iterations() * lines);
  state.counters["nsPerLine"] = perLine;
  state.counters["nsPerLineMapsOnly"] = maps;
  Ratio(state, "vsUseMaps", perLine, maps);
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}
BENCHMARK(BM_TieLineConflicts)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// What a Document reaches, read as plain data: each singleton table with its column names (what
// the baseline makes), and, counted for reference, each enumeration map with its items and
// defaults and each default category set with its categories' names.
struct PlainDocumentSource {
  struct Map {
    int32_t id, defaultValue, defaultImport;
    std::string defaultExport;
    std::vector<EnumerationItem> items;
  };
  std::vector<std::pair<int32_t, std::vector<std::string>>> tables;  // type, column names
  std::vector<Map> maps;
  std::vector<std::pair<int32_t, std::vector<std::string>>> inputSets, outputSets;  // type, names

  // Read from a Document of the standard catalog.
  PlainDocumentSource() {
    auto doc = Document::Create(TableCatalog::Standard());
    for (int32_t t = TABLE_FIRSTSINGLETON; t <= TABLE_LASTSINGLETON; ++t) {
      auto table = std::dynamic_pointer_cast<DescribedTable>(doc->Table(t));
      if (!table)
        continue;
      std::vector<std::string> columns;
      for (const auto& c : table->Description().columns) columns.emplace_back(c.name);
      tables.emplace_back(t, std::move(columns));
    }
    auto* vocabularies = doc->Service<Vocabularies>(Vocabularies::kName);
    for (int32_t id = 0; id < 1000; ++id) {
      auto map = vocabularies->Map(id);
      if (!map)
        continue;
      Map plain{id, map->DefaultValue(), map->DefaultImport(), map->DefaultExport(), {}};
      for (const auto& item : map->Items()) plain.items.push_back(*item);
      maps.push_back(std::move(plain));
    }
    for (int32_t type = 0; type < 1000; ++type) {
      for (auto [sets, set] : {std::pair{&inputSets, vocabularies->DefaultInput(type)},
                               std::pair{&outputSets, vocabularies->DefaultOutput(type)}}) {
        if (!set)
          continue;
        std::vector<std::string> names;
        for (const auto& row : set->Rows()) names.push_back(row->GetValue(CATEGORYSET_PROP_NAME).Text());
        sets->emplace_back(type, std::move(names));
      }
    }
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  std::size_t Categories() const {
    std::size_t n = 0;
    for (const auto* sets : {&inputSets, &outputSets})
      for (const auto& [type, names] : *sets) n += names.size();
    return n;
  }
};

// What a Document makes of its own, made and dropped plainly: each singleton table as a shared
// object pointing at its columns (described once per process, as the Document's are) with an
// empty row list and row index. The enumeration maps are the process's, shared by every
// Document, and a default category set is built only when asked for: the baseline makes
// neither, as creating a Document does not.
void MakePlainDocument(const PlainDocumentSource& source) {
  struct Table {
    int32_t type;
    const std::vector<std::string>* columns;
    std::list<std::vector<Value>> rows;
    std::unordered_map<int32_t, std::list<std::vector<Value>>::iterator> index;
  };
  std::vector<std::shared_ptr<Table>> tables;
  tables.reserve(source.tables.size());
  for (const auto& [type, columns] : source.tables)
    tables.push_back(std::make_shared<Table>(Table{type, &columns, {}, {}}));
  benchmark::DoNotOptimize(tables.data());
}

// Every Document builds its singleton tables and its services; the enumeration maps (51) and
// the default categories (633, built on demand) are counted for reference. The baseline makes
// the same per-Document content as plain data (MakePlainDocument).
void BM_CreateAndShutDownDocument(benchmark::State& state) {
  const PlainDocumentSource source;
  const double baseline = NanosPer(200, [&] { MakePlainDocument(source); });
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto doc = Document::Create(TableCatalog::Standard());
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations());
  state.counters["tables"] = static_cast<double>(source.tables.size());
  state.counters["maps"] = static_cast<double>(source.maps.size());
  state.counters["categories"] = static_cast<double>(source.Categories());
  Ratio(state, "vsPlainData", spent.count() / static_cast<double>(state.iterations()), baseline);
}
BENCHMARK(BM_CreateAndShutDownDocument)->Unit(benchmark::kMicrosecond);

// The counting rules over 100,000 rows of a valid table (every value once, so
// the cost is the counting, not the making of findings), against one plain pass
// that reads the same cells through IRow::Value. Both sides are the best of their
// runs in this thread's CPU time, which a busy machine does not inflate.
void BM_CountingRules(benchmark::State& state) {
  constexpr int32_t kRows = 100'000;
  auto doc = Document::Create(RuleCatalog());
  auto table = doc->Table(kRuleTable);
  for (int32_t i = 0; i < kRows; ++i) AddRow(table, {{RULE_PROP_A, "N" + std::to_string(i)}, {RULE_PROP_B, -i}});
  const ValidationStep steps[] = {
      CreateUseCountRule(RULE_PROP_A, CRIT_NONE, 1, "m"),
      CreateUseCountAcrossPropertiesRule({ThisTable()}, {RULE_PROP_A, RULE_PROP_B}, CRIT_NONE, 1, "m"),
      CreateUniqueCombinationRule(RULE_PROP_A, RULE_PROP_B, CRIT_NONE, "m"),
  };
  const ValidationStep& step = steps[state.range(0)];
  double plain = 1e300;
  for (int round = 0; round < 5; ++round) {
    const double start = bench::ThreadCpuNanos();
    int64_t n = 0;
    for (const auto& row : table->Rows()) {
      n += static_cast<int64_t>(row->GetValue(RULE_PROP_A).Text().size());
      n += static_cast<int64_t>(row->GetValue(RULE_PROP_B).Number());
    }
    benchmark::DoNotOptimize(n);
    plain = std::min(plain, bench::ThreadCpuNanos() - start);
  }
  double best = 1e300;
  for (auto _ : state) {
    const double start = bench::ThreadCpuNanos();
    std::vector<ErrorInfo> findings;
    step.run(table, findings);
    benchmark::DoNotOptimize(findings.size());
    best = std::min(best, bench::ThreadCpuNanos() - start);
  }
  state.SetLabel(step.name);
  state.SetItemsProcessed(state.iterations() * kRows);
  Ratio(state, "vsPlainPass", best, plain);
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}
BENCHMARK(BM_CountingRules)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
