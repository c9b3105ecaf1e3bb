// Opening a 2,000-row network description: through the described view, against
// the fixture view with the same columns on the same framework (counter "ratio":
// the described view's time over the fixture view's). The engine's own share is
// what the described view adds: the description read, the trace frames, the
// hooks and checks made.
#include <benchmark/benchmark.h>

#include <string>

#include "Orin/Application/fixtures/FixtureView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/DescribedView.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "bench/editor_views/OpenView.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "bench/editor_views/InTurns.h"
#include "platform/ui/services/ScriptedUi.h"
#include "bench/smoke.h"

using namespace orin::editor;

namespace {

constexpr int32_t kNetwork = orin::model::TABLE_NETWORKDESCRIPTION;

std::shared_ptr<orin::model::Document> Boards(int rows) {
  auto doc = orin::model::Document::Create();
  auto table = doc->Table(kNetwork);
  for (int i = 1; i <= rows; ++i) {
    char address[16];
    std::snprintf(address, sizeof address, "00A0B1%06X", i);
    orin::model::fixtures::AddRow(table, {{orin::model::NETDESC_PROP_NAME, "B" + std::to_string(i)},
                                          {orin::model::NETDESC_PROP_TYPE, int32_t{orin::model::NETDESC_TYPE_CP}},
                                          {orin::model::NETDESC_PROP_ADDRESS, std::string(address)}});
  }
  return doc;
}

double OpenOnce(fixtures::TestMainWindow& main, const TableManager::Factory& factory, int rows) {
  return orin::editor::bench::OpenView(main, kNetwork, factory, rows);
}

void BM_OpenNetworkDescription(benchmark::State& state) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  const auto rows = static_cast<int>(state.range(0));
  auto doc = Boards(rows);
  fixtures::TestMainWindow main;
  main.Show();
  main.TableManager().SetDocument(doc);
  const auto& description = views::NetworkDescriptionView();
  std::vector<fixtures::FixtureColumn> columns;
  for (const auto& c : description.columns) {
    const auto spec = c.field;
    columns.push_back({c.heading, c.property, [spec, doc] { return views::MakeField(spec, doc, doc->Table(kNetwork)); },
                       c.width, c.readOnly, c.incrementable});
  }
  const auto fixture = fixtures::FixtureViewFactory(kNetwork, columns);
  const auto described = views::ViewCatalog::Factory(description);
  const auto [engine, plain] = InTurns(
      state, [&] { return OpenOnce(main, described, rows); }, [&] { return OpenOnce(main, fixture, rows); });
  if (engine < 0 || plain < 0)
    state.SkipWithError("a view did not show every row");
  const double n = static_cast<double>(state.iterations());
  state.counters["described_ms"] = engine * 1e3 / n;
  state.counters["fixture_ms"] = plain * 1e3 / n;
  state.counters["ratio"] = engine / plain;
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

}  // namespace

BENCHMARK(BM_OpenNetworkDescription)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(::bench::Iterations(20));
