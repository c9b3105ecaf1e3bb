// Machine control opened on the facility set with 2,000 more control-panel devices
// (each with its machine-control row): through its view, whose device column builds
// its maps and list over the four kinds of device, against the same view with a
// plain string column in its place (counter "ratio": the device column's view over
// the plain one's, in the same run). Then, with the view open, one change bracket
// renames 500 devices: counter "refresh_ms" is that bracket with the view open,
// "plain_rename_ms" the same renames with no view, and "rebuilds" the share of
// brackets after which the device column's list was rebuilt (1: every one; that
// it is rebuilt only once per bracket is the device column's own test).
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <string>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/devices/DeviceViews.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "bench/editor_views/OpenView.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/ScriptedUi.h"
#include "bench/smoke.h"

using namespace orin::editor;
using namespace orin::model;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kMachineControl = TABLE_MACHINECONTROL;

std::shared_ptr<Document> Facility(int devices) {
  auto doc = orin::model::fixtures::Build(*orin::model::fixtures::Find("facility"));
  auto panels = doc->Table(TABLE_KPDDEVICES);
  doc->BeginChanges();
  for (int i = 1; i <= devices; ++i)
    orin::model::fixtures::AddRow(panels, {{KPDDEVICES_PROP_NAME, "D" + std::to_string(i)},
                                           {KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_MC6100}}});
  doc->EndChanges();
  return doc;
}

double Open(orin::editor::fixtures::TestMainWindow& main, const TableManager::Factory& factory, int rows,
            bool keepOpen = false) {
  return orin::editor::bench::OpenView(main, kMachineControl, factory, rows, keepOpen);
}

// One bracket renaming the first `count` added devices from the other letter to
// `prefix` (D1 to R1, or back); the seconds it took.
double Rename(Document& doc, int count, const std::string& prefix) {
  const char from = prefix == "R" ? 'D' : 'R';
  auto panels = doc.Table(TABLE_KPDDEVICES);
  const auto rows = panels->Rows();
  const auto start = Clock::now();
  doc.BeginChanges();
  int renamed = 0;
  for (const auto& row : rows) {
    const std::string name = row->Name();
    if (name.size() < 2 || name[0] != from || !std::isdigit(static_cast<unsigned char>(name[1])) || renamed == count)
      continue;
    row->SetValue(KPDDEVICES_PROP_NAME, prefix + name.substr(1));
    row->Update(EVENTSOURCE_APPLICATION);
    ++renamed;
  }
  doc.EndChanges();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_MachineControlOnFacility(benchmark::State& state) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  const auto devices = static_cast<int>(state.range(0));
  auto doc = Facility(devices);
  auto plainDoc = Facility(devices);
  orin::editor::fixtures::TestMainWindow main;
  main.Show();
  main.TableManager().SetDocument(doc);
  const auto& description = views::MachineControlView();
  views::ViewDescription plainDescription = description;
  plainDescription.columns.front().field = views::FieldSpec::String(8);
  const auto withField = views::ViewCatalog::Factory(description);
  const auto plain = views::ViewCatalog::Factory(plainDescription);
  double fieldTime = 0, plainTime = 0;
  Open(main, withField, devices);
  Open(main, plain, devices);
  bool first = true;
  for (auto _ : state) {
    if (first) {
      fieldTime += Open(main, withField, devices);
      plainTime += Open(main, plain, devices);
    } else {
      plainTime += Open(main, plain, devices);
      fieldTime += Open(main, withField, devices);
    }
    first = !first;
  }
  // The refresh: the view open, 500 devices renamed in one bracket, twice over.
  Open(main, withField, devices, true);
  auto view = main.TableManager().TableViews().front().second->BaseView();
  int rebuilds = 0;
  std::string list = view->FlexGrid->ColComboList(1);
  double refresh = 0, plainRename = 0;
  const char* prefixes[] = {"R", "D"};
  for (const char* prefix : prefixes) {
    refresh += Rename(*doc, 500, prefix);
    plainRename += Rename(*plainDoc, 500, prefix);
    const std::string now = view->FlexGrid->ColComboList(1);
    rebuilds += now != list;
    list = now;
  }
  if (fieldTime < 0 || plainTime < 0)
    state.SkipWithError("a view did not show every row");
  const double n = static_cast<double>(state.iterations());
  state.counters["field_ms"] = fieldTime * 1e3 / n;
  state.counters["plain_ms"] = plainTime * 1e3 / n;
  state.counters["ratio"] = fieldTime / plainTime;
  state.counters["refresh_ms"] = refresh * 1e3 / 2;
  state.counters["plain_rename_ms"] = plainRename * 1e3 / 2;
  state.counters["rebuilds"] = rebuilds / 2.0;
  main.CloseAllViews();
  DeferredRelease::Flush();
  int16_t cancel = 0;
  doc->Shutdown(cancel);
  plainDoc->Shutdown(cancel);
}

}  // namespace

BENCHMARK(BM_MachineControlOnFacility)
    ->Apply([](benchmark::internal::Benchmark* b) { ::bench::Sizes(b, {1000, 2000, 4000}); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(::bench::Iterations(5));
