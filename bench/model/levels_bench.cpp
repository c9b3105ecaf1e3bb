// How a big set of levels grows in the editor's model: the `levels` fixture (binary levels, 16
// a switcher, 8 a board) at 4,000, 16,000 and 64,000 levels, each size in the same run through
// four phases:
//   build     the levels filled into a new Document, as orin-model's fixture builds them (each
//             level names its switcher; the first level of a name makes the switcher and its
//             input and output tables; each board adds its serial-protocol row);
//   validate  the Document's tables listed as orin-model lists them (each named table looked up
//             by its name) and each one validated;
//   import    the same set saved once through the translators (not measured) and read into a
//             new Document from its set folder, as the editor opens a set;
//   plain     the baseline: the same levels, switchers and boards kept in plain containers
//             (each switcher found by its upper-case name in a hash map), work that grows
//             linearly by construction.
// Counters: each phase's CPU time per level at each size and its growth exponent from one size
// to the next (log of the time ratio over log 4): 1 for linear work, 2 for a walk of the table
// for every row; the issue's bound is 1.15. The plain phase's exponent is what memory alone adds
// at these sizes. Under callgrind (--collect-atstart=no) each phase at each size is collected
// alone and dumped as "phase=P levels=N": bench/model/instructions-by-levels prints the
// instructions of each and their exponents, a figure that load on the machine does not blur.
// Measured so (bench/model/instructions-by-levels, three runs alike), instructions a level at
// 4,000 / 16,000 / 64,000 levels and the exponents between them: build 11,205 / 11,235 / 11,276
// (1.00, 1.00), validate 33,184 / 33,170 / 33,158 (1.00, 1.00), import 68,178 / 69,214 / 70,115
// (1.01, 1.01), plain 918 / 935 / 956 (1.01, 1.02). Before the switchers, the named tables and
// the boards were found by their indexes: build 37,892 / 134,152 / 468,658 (1.91, 1.90),
// validate 52,751 / 111,265 / 343,342 (1.54, 1.81), import 114,110 / 269,838 / 837,288 (1.62, 1.82).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orin/ClassicSet/test/TempFolder.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/Translator/TranslationManager.h"
#include "bench/cpuTime.h"
#include "bench/smoke.h"

namespace fs = std::filesystem;
using namespace orin::model;

namespace {

constexpr const char* kPhases[] = {"build", "validate", "import", "plain"};

// The sizes: a smoke run keeps two small ones.
std::vector<int32_t> Sizes() {
  if (bench::SmokeRun())
    return {100, 400};
  return {4'000, 16'000, 64'000};
}

// Runs `work` collected alone under callgrind and dumped as "phase=P levels=N" (in the warm-up
// as "warm-up"); answers its CPU seconds.
double Phase(const char* phase, int32_t levels, bool warmUp, const std::function<void()>& work) {
  const double start = bench::ThreadCpuSeconds();
  CALLGRIND_TOGGLE_COLLECT;
  work();
  CALLGRIND_TOGGLE_COLLECT;
  const double spent = bench::ThreadCpuSeconds() - start;
  const std::string label =
      warmUp ? std::string("warm-up") : std::string("phase=") + phase + " levels=" + std::to_string(levels);
  CALLGRIND_DUMP_STATS_AT(label.c_str());
  return spent;
}

// Every table of the Document with rows and every named table, found as orin-model finds them:
// a single table by its type, a named one by its name.
std::vector<TablePtr> ListTables(Document& doc) {
  std::vector<TablePtr> tables;
  for (int32_t t = TABLE_FIRSTSINGLETON; t < TABLE_END; ++t) {
    if (!doc.Catalog().Has(t))
      continue;
    if (IsSingleTableType(t)) {
      if (auto table = doc.Table(t); table && table->Count() > 0)
        tables.push_back(table);
      continue;
    }
    for (const auto& name : doc.TableNames(t).value_or(std::vector<std::string>{}))
      if (auto table = doc.Table(t, Value(name)))
        tables.push_back(table);
  }
  return tables;
}

size_t Validate(Document& doc) {
  size_t findings = 0;
  for (const auto& table : ListTables(doc)) findings += table->Validate().size();
  return findings;
}

// The baseline: the levels' cells, their switchers and boards in plain containers.
struct PlainLevel {
  std::string switcher, level;
  int32_t board = 0, driver = 0, physical = 0, switcherRow = 0;
};
size_t PlainLevels(int32_t levels) {
  std::vector<std::string> boards, switchers;
  std::unordered_map<std::string, int32_t> switcherByName;
  std::vector<PlainLevel> rows;
  for (int32_t i = 0; i < levels; ++i) {
    if (i % 8 == 0)
      boards.push_back("RV" + std::to_string(i / 8 + 1));
    PlainLevel row{"SW" + std::to_string(i / 16 + 1), "L" + std::to_string(i % 16 + 1),
                   static_cast<int32_t>(boards.size()), 1, i % 16 + 1};
    std::string upper = row.switcher;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    auto [at, made] = switcherByName.try_emplace(upper, static_cast<int32_t>(switchers.size()) + 1);
    if (made)
      switchers.push_back(row.switcher);
    row.switcherRow = at->second;
    rows.push_back(std::move(row));
  }
  benchmark::DoNotOptimize(rows.data());
  return rows.size() + switchers.size() + boards.size();
}

void Shut(const std::shared_ptr<Document>& doc) {
  int16_t veto = 0;
  doc->Shutdown(veto);
}

// The four phases at one size: each phase's CPU seconds added to `seconds`; a fault in `failure`.
void RunPhases(int32_t levels, bool warmUp, std::map<std::string, std::vector<double>>& seconds,
               std::string& failure) {
  const auto phase = [&](const char* name, const std::function<void()>& work) {
    seconds[name].push_back(Phase(name, levels, warmUp, work));
  };
  auto doc = Document::Create();
  phase("build", [&] { fixtures::FillLevels(*doc, levels); });
  size_t findings = 0;
  phase("validate", [&] { findings = Validate(*doc); });
  if (findings != 0)
    failure = "the levels fixture has findings";

  orin::classic::testing::TempFolder folder;
  fs::create_directories(folder / "common");
  const fs::path set = folder / "LEVELS";
  ProcessListener listener;
  bool cancel = false;
  if (!orin::translator::TranslationManager::Create()->Export(doc, set, set, listener, cancel))
    failure = "the levels could not be saved";
  Shut(doc);

  auto imported = Document::Create();
  bool read = false;
  phase("import", [&] { read = orin::translator::TranslationManager::Create()->Import(imported, set, listener, cancel); });
  if (!read)
    failure = "the levels could not be imported";
  else if (imported->Table(TABLE_SWITCHERDESCRIPTION)->Count() != levels)
    failure = "the import holds another number of levels";
  Shut(imported);

  phase("plain", [&] { benchmark::DoNotOptimize(PlainLevels(levels)); });
}

void BM_LevelsGrowth(benchmark::State& state) {
  const auto sizes = Sizes();
  std::map<std::string, std::vector<double>> seconds;  // by phase, one per size
  std::string failure;
  for (auto _ : state) {
    // A small round first, so that what the process does once (the enumeration maps, the first
    // allocations) is not counted to the first size.
    RunPhases(sizes.front() / 10, true, seconds, failure);
    seconds.clear();
    for (int32_t levels : sizes) RunPhases(levels, false, seconds, failure);
  }
  if (!failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  for (const char* phase : kPhases) {
    const auto& s = seconds[phase];
    for (size_t i = 0; i < sizes.size(); ++i) {
      const std::string k = std::to_string(sizes[i] / 1000) + "k";
      state.counters[std::string(phase) + "Us/level@" + (sizes[i] < 1000 ? std::to_string(sizes[i]) : k)] =
          s[i] / sizes[i] * 1e6;
      if (i > 0)
        state.counters[std::string(phase) + "Exp" + std::to_string(i)] =
            std::log(s[i] / s[i - 1]) / std::log(static_cast<double>(sizes[i]) / sizes[i - 1]);
    }
  }
}

}  // namespace

BENCHMARK(BM_LevelsGrowth)->Unit(benchmark::kSecond)->Iterations(1);
