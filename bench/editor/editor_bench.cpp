// The table-view framework on the largest table of the `facility` fixture at
// 50,000 rows (the switcher outputs, about 6,000 rows): opening it in the facts view against
// filling a bare grid with the same texts, and following another writer's change
// of every row in one bracket against the same Update calls with no view open.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"

using namespace orin::editor;
using orin::model::TablePtr;

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Facility {
  std::shared_ptr<orin::model::Document> doc =
      orin::model::fixtures::Build(*orin::model::fixtures::Find("facility"), {.rows = 50'000});
  TablePtr largest;
  int32_t type = 0;
  std::string name;
  Facility() {
    for (int32_t t = 1; t < orin::model::TABLE_END; ++t) {
      if (!doc->Catalog().Has(t) || TableManager::ViewClassName(t).empty())
        continue;
      std::vector<std::pair<TablePtr, std::string>> tables;
      if (auto names = doc->TableNames(t)) {
        for (const auto& n : *names) tables.emplace_back(doc->Table(t, orin::model::Value(n)), n);
      } else {
        tables.emplace_back(doc->Table(t), "");
      }
      for (auto& [table, n] : tables)
        if (table && (!largest || table->Count() > largest->Count())) {
          largest = table;
          type = t;
          name = n;
        }
    }
  }
};

// Built once and kept for the run (the process ends without taking it apart).
Facility& TheFacility() {
  static auto* facility = new Facility();
  return *facility;
}

void Close(fixtures::TestMainWindow& main) {
  main.CloseAllViews();
  DeferredRelease::Flush();
}

void BM_OpenLargestTableInFactsView(benchmark::State& state) {
  auto& f = TheFacility();
  TableManager::Registration registration(f.type, fixtures::FactsViewFactory(f.type));
  double spent = 0;
  for (auto _ : state) {
    fixtures::TestMainWindow main;
    main.TableManager().SetDocument(f.doc);
    const auto start = std::chrono::steady_clock::now();
    main.TableManager().Display(f.type, f.name);
    spent += Seconds(start);
    Close(main);
  }
  state.counters["rows_per_s"] = static_cast<double>(f.largest->Count()) * state.iterations() / spent;
}

// The baseline: the same texts written into a bare grid.
void BM_FillBareGridWithTheSameTexts(benchmark::State& state) {
  auto& f = TheFacility();
  std::vector<std::vector<std::string>> texts;
  {
    TableManager::Registration registration(f.type, fixtures::FactsViewFactory(f.type));
    fixtures::TestMainWindow main;
    main.TableManager().SetDocument(f.doc);
    main.TableManager().Display(f.type, f.name);
    auto& g = *main.TableManager().TableViews().front().second->BaseView()->FlexGrid;
    for (int r = 0; r < g.Rows(); ++r) {
      texts.emplace_back();
      for (int c = 0; c < g.Cols(); ++c) texts.back().push_back(g.TextMatrix(r, c));
    }
    Close(main);
  }
  double spent = 0;
  for (auto _ : state) {
    platform::ui::Form form("bare");
    platform::ui::Grid grid(form, "grid");
    const auto start = std::chrono::steady_clock::now();
    grid.SetCols(static_cast<int>(texts.front().size()));
    grid.SetRows(static_cast<int>(texts.size()));
    for (int r = 0; r < grid.Rows(); ++r)
      for (int c = 0; c < grid.Cols(); ++c) grid.SetTextMatrix(r, c, texts[r][c]);
    spent += Seconds(start);
  }
  state.counters["rows_per_s"] = static_cast<double>(texts.size() - 1) * state.iterations() / spent;
}

void ChangeEveryRow(orin::model::Document& doc, const TablePtr& table) {
  doc.BeginChanges();
  for (const auto& row : table->Rows()) row->Update(orin::model::EVENTSOURCE_APPLICATION);
  doc.EndChanges();
}

void BM_FollowAnotherWritersChangeOfEveryRow(benchmark::State& state) {
  auto& f = TheFacility();
  TableManager::Registration registration(f.type, fixtures::FactsViewFactory(f.type));
  fixtures::TestMainWindow main;
  main.TableManager().SetDocument(f.doc);
  main.TableManager().Display(f.type, f.name);
  double spent = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ChangeEveryRow(*f.doc, f.largest);
    spent += Seconds(start);
  }
  state.counters["ns_per_row"] = spent * 1e9 / (static_cast<double>(f.largest->Count()) * state.iterations());
  Close(main);
}

// The baseline: the same Update calls with no view open.
void BM_UpdateEveryRowWithNoViewOpen(benchmark::State& state) {
  auto& f = TheFacility();
  double spent = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ChangeEveryRow(*f.doc, f.largest);
    spent += Seconds(start);
  }
  state.counters["ns_per_row"] = spent * 1e9 / (static_cast<double>(f.largest->Count()) * state.iterations());
}

}  // namespace

BENCHMARK(BM_OpenLargestTableInFactsView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBareGridWithTheSameTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowAnotherWritersChangeOfEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateEveryRowWithNoViewOpen)->Unit(benchmark::kMillisecond);
