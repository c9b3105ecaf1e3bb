// A master-control input set of 1,000 sources on a level set of seven levels,
// each level with an external switcher level of 2,000 inputs and an internal one
// of 500. Opening the described view, whose seven level columns list the
// level's inputs (the internal ones marked " i"), against the fixture view with
// plain string columns over the same rows (counter "ratio", goal at most 2);
// then one bracket adding 100 inputs to the external switcher, after which each
// level column has rebuilt its list once ("builds_per_field", goal 1, and
// "refresh_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Orin/Application/fields/VantorSetFields.h"
#include "Orin/Application/fixtures/FixtureView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/mastercontrol/MasterControlSetViews.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "bench/editor_views/InTurns.h"
#include "bench/editor_views/ViewBench.h"
#include "platform/ui/services/ScriptedUi.h"
#include "bench/smoke.h"

using namespace orin::editor;
using namespace orin::model;
namespace modelFixtures = orin::model::fixtures;
namespace editorFixtures = orin::editor::fixtures;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kSet = TABLE_VANTORINPUTSET;
constexpr int kLevels = 7;
constexpr int kExternal = 2000;
constexpr int kInternal = 500;
constexpr int kAdded = 100;
const std::string kName = "BIG";

// Inputs IN1.. on every level of the switcher, from `first`.
void AddInputs(Document& doc, const std::string& switcher, const std::vector<RowPtr>& levels, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    std::vector<std::pair<RowPtr, std::string>> on;
    for (const auto& level : levels) on.push_back({level, std::to_string(i) + "P"});
    modelFixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, switcher, switcher.substr(0, 1) + std::to_string(i), on);
  }
}

std::shared_ptr<Document> Set(int rows) {
  auto doc = Document::Create();
  auto board = modelFixtures::AddBoard(*doc, "B1", NETDESC_TYPE_HD, "00A0B1C2D301");
  std::vector<RowPtr> ext, in;
  for (int l = 0; l < kLevels; ++l) {
    auto e = modelFixtures::AddLevel(*doc, "EXT", "L" + std::to_string(l + 1), board, SWITDESC_DRIVER_BINARY,
                                     static_cast<int16_t>(l + 1));
    e->SetValue(SWITDESC_PROP_INPUTS, "4096");
    ext.push_back(e);
    auto i = modelFixtures::AddLevel(*doc, "INT", "L" + std::to_string(l + 1), board, SWITDESC_DRIVER_BINARY,
                                     static_cast<int16_t>(l + 1));
    i->SetValue(SWITDESC_PROP_INPUTS, "1024");
    in.push_back(i);
  }
  AddInputs(*doc, "EXT", ext, 1, kExternal);
  AddInputs(*doc, "INT", in, 1, kInternal);
  auto levels = doc->CreateTable(TABLE_VANTORLEVELSET);
  levels->SetValue(0, Value(std::string("LVL")));
  doc->AddTable(levels, EVENTSOURCE_APPLICATION);
  int l = 0;
  for (const auto& row : levels->Rows()) {
    row->SetValue(VANTORLEVELSET_PROP_EXTLEVEL, Value(ext[static_cast<std::size_t>(l)]));
    row->SetValue(VANTORLEVELSET_PROP_INTLEVEL, Value(in[static_cast<std::size_t>(l)]));
    ++l;
  }
  auto set = doc->CreateTable(kSet);
  set->SetValue(0, Value(kName));
  set->SetValue(VANTORINPUTSET_TPROP_VANLEVELSET, Value(levels));
  doc->AddTable(set, EVENTSOURCE_APPLICATION);
  for (int r = 0; r < rows; ++r) {
    const std::string source = r % 4 == 3 ? std::string("I") + std::to_string(r % kInternal + 1) + " i"
                                          : "E" + std::to_string(r % kExternal + 1);
    std::vector<std::pair<int32_t, Value>> cells{{VANTORINPUTSET_PROP_ENTRY, Value(int16_t(r % 99 + 1))},
                                                 {VANTORINPUTSET_PROP_MNEMONIC, Value("S" + std::to_string(r))}};
    for (int32_t p = VANTORINPUTSET_PROP_VIDEO; p < VANTORINPUTSET_PROP_VIDEO + kLevels; ++p)
      cells.push_back({p, Value(source)});
    modelFixtures::AddRow(set, cells);
  }
  return doc;
}

// Category, Entry, Mnemonic, seven levels, Effect.
constexpr int kColumns = 3 + kLevels + 1;

void BM_OpenVantorInputSet(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  ViewBench bench(Set(rows));
  std::vector<editorFixtures::FixtureColumn> columns{
      {"Category", VANTORINPUTSET_PROP_CATEGORY, editorFixtures::StringColumn(8), 16},
      {"Entry", VANTORINPUTSET_PROP_ENTRY, editorFixtures::StringColumn(2), 9},
      {"Mnemonic", VANTORINPUTSET_PROP_MNEMONIC, editorFixtures::StringColumn(8), 16}};
  for (int32_t l = 0; l < kLevels; ++l)
    columns.push_back(
        {"L" + std::to_string(l + 1), VANTORINPUTSET_PROP_VIDEO + l, editorFixtures::StringColumn(10), 16});
  columns.push_back({"Effect", VANTORINPUTSET_PROP_EFFECT, editorFixtures::StringColumn(2), 9});
  const auto plain = editorFixtures::FixtureViewFactory(kSet, columns);
  const auto shows = [rows](BaseView& v) { return v.LastRow() >= rows && v.LastColumn() == kColumns; };
  const auto described = views::ViewCatalog::Factory(views::VantorInputSetView());
  const auto [engine, strings] = InTurns(
      state, [&] { return bench.OpenOnce(kSet, kName, described, shows); },
      [&] { return bench.OpenOnce(kSet, kName, plain, shows); });
  if (engine < 0 || strings < 0)
    state.SkipWithError("a view did not show every row and level");
  const double n = static_cast<double>(state.iterations());
  state.counters["described_ms"] = engine * 1e3 / n;
  state.counters["plain_ms"] = strings * 1e3 / n;
  state.counters["ratio"] = engine / strings;
}

int32_t ListBuilds(BaseView& view) {
  int32_t builds = 0;
  for (int32_t c = 1; c <= view.LastColumn(); ++c)
    if (auto f = std::dynamic_pointer_cast<VantorInputSetField>(view.FieldByColumn(c)))
      builds += f->Builds();
  return builds;
}

void BM_VantorInputSetRefresh(benchmark::State& state) {
  ViewBench bench(Set(static_cast<int>(state.range(0))));
  auto& doc = bench.doc;
  views::ViewCatalog::Install();
  auto view = bench.Open(kSet, kName);
  if (!view || view->LastColumn() != kColumns) {
    state.SkipWithError("the view did not open with its levels");
    return;
  }
  std::vector<RowPtr> ext;
  for (const auto& level : doc->Table(TABLE_SWITCHERDESCRIPTION)->Rows())
    if (ToText(level->GetValue(SWITDESC_PROP_SWITCHER)) == "EXT")
      ext.push_back(level);
  double refresh = 0;
  int32_t builds = 0;
  int next = kExternal + 1;
  for (auto _ : state) {
    const int32_t before = ListBuilds(*view);
    const auto start = Clock::now();
    doc->BeginChanges();
    AddInputs(*doc, "EXT", ext, next, kAdded);
    doc->EndChanges();
    refresh += std::chrono::duration<double>(Clock::now() - start).count();
    next += kAdded;
    builds += ListBuilds(*view) - before;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["refresh_ms"] = refresh * 1e3 / n;
  state.counters["builds_per_field"] = builds / (n * kLevels);
  if (builds != static_cast<int32_t>(n) * kLevels)
    state.SkipWithError("a level column built its list other than once in a bracket");
  view.reset();
}

}  // namespace

BENCHMARK(BM_OpenVantorInputSet)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(::bench::Iterations(6));
BENCHMARK(BM_VantorInputSetRefresh)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(::bench::Iterations(6));
