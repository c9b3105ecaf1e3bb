// A switcher's inputs: 2,000 inputs on 16 levels with 200 path-finding groups arriving
// on them. Opening the described input view, whose level columns keep the groups'
// lists, against the fixture view with 17 plain string columns over the same rows
// (counter "ratio", goal at most 2); the rebuild of the level columns after one
// switcher description change ("rebuild_ms"); and one bracket renaming all 200
// groups, after which each level column has built its list once ("builds_per_field",
// goal 1, and "lists_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Orin/Application/fields/SwitcherInputTextAndComboField.h"
#include "Orin/Application/fixtures/FixtureView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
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
constexpr int32_t kInputs = TABLE_SWITCHERINPUT;
constexpr int kLevels = 16;
constexpr int kGroups = 200;

std::shared_ptr<Document> Inputs(int rows) {
  auto doc = Document::Create();
  modelFixtures::FillSwitcherRows(*doc, rows, kLevels);
  const auto levels = doc->Table(TABLE_SWITCHERDESCRIPTION)->Rows();
  for (int g = 0; g < kGroups; ++g)
    modelFixtures::AddGroup(*doc, "G" + std::to_string(g + 1), levels[static_cast<std::size_t>(g % kLevels)], 1,
                            levels[static_cast<std::size_t>((g + 1) % kLevels)], 1, 1);
  return doc;
}

void BM_OpenSwitcherInputs(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  ViewBench bench(Inputs(rows));
  auto& doc = bench.doc;
  std::vector<editorFixtures::FixtureColumn> columns{{"Logical Input Name", 0, editorFixtures::StringColumn(8), 20}};
  for (const auto& level : doc->Table(TABLE_SWITCHERDESCRIPTION)->Rows())
    columns.push_back({level->Name(), level->Id(), editorFixtures::StringColumn(5), 15});
  const auto plain = editorFixtures::FixtureViewFactory(kInputs, columns);
  const auto shows = [rows](BaseView& v) { return v.LastRow() >= rows && v.LastColumn() == kLevels + 1; };
  const auto described = views::ViewCatalog::Factory(views::SwitcherInputView());
  const auto [engine, strings] = InTurns(
      state, [&] { return bench.OpenOnce(kInputs, "SW1", described, shows); },
      [&] { return bench.OpenOnce(kInputs, "SW1", plain, shows); });
  if (engine < 0 || strings < 0)
    state.SkipWithError("a view did not show every row and level");
  const double n = static_cast<double>(state.iterations());
  state.counters["described_ms"] = engine * 1e3 / n;
  state.counters["plain_ms"] = strings * 1e3 / n;
  state.counters["ratio"] = engine / strings;
}

int32_t ListBuilds(BaseView& view) {
  int32_t builds = 0;
  for (int32_t c = 2; c <= view.LastColumn(); ++c)
    if (auto f = std::dynamic_pointer_cast<SwitcherInputTextAndComboField>(view.FieldByColumn(c)))
      builds += f->Builds();
  return builds;
}

void BM_SwitcherInputRebuilds(benchmark::State& state) {
  ViewBench bench(Inputs(static_cast<int>(state.range(0))));
  auto& doc = bench.doc;
  views::ViewCatalog::Install();
  auto view = bench.Open(kInputs, "SW1");
  if (!view || view->LastColumn() != kLevels + 1) {
    state.SkipWithError("the view did not open with its levels");
    return;
  }
  auto level = doc->Table(TABLE_SWITCHERDESCRIPTION)->Rows().front();
  const auto groups = doc->Table(TABLE_PATHFINDINGSEQ)->Rows();
  double rebuild = 0, lists = 0;
  int32_t builds = 0;
  int round = 0;
  for (auto _ : state) {
    ++round;
    auto start = Clock::now();
    doc->BeginChanges();
    level->SetValue(SWITDESC_PROP_VERTICALINTERVAL, Value(round % 2 == 1));
    level->Update(EVENTSOURCE_APPLICATION);
    doc->EndChanges();
    rebuild += std::chrono::duration<double>(Clock::now() - start).count();
    const int32_t before = ListBuilds(*view);
    start = Clock::now();
    doc->BeginChanges();
    for (const auto& g : groups) {
      g->SetValue(PATHFINDINGSEQ_PROP_GROUPNAME, Value(g->Name().substr(0, 4) + (round % 2 ? "X" : "")));
      g->Update(EVENTSOURCE_APPLICATION);
    }
    doc->EndChanges();
    lists += std::chrono::duration<double>(Clock::now() - start).count();
    builds += ListBuilds(*view) - before;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rebuild_ms"] = rebuild * 1e3 / n;
  state.counters["lists_ms"] = lists * 1e3 / n;
  state.counters["builds_per_field"] = builds / (n * kLevels);
  if (builds != static_cast<int32_t>(n) * kLevels)
    state.SkipWithError("a level column built its list more than once in a bracket");
  view.reset();
}

}  // namespace

BENCHMARK(BM_OpenSwitcherInputs)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(::bench::Iterations(6));
BENCHMARK(BM_SwitcherInputRebuilds)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(::bench::Iterations(6));
