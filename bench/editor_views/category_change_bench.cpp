// A category set change over a 2,000-row input set whose view is open, made in
// the Control Panel Sets dialog (the Apply after the question), against the
// same row updates made by code inside one change bracket on a document without
// a view (counter "ratio": the dialog's time over the plain updates'). Counter
// "revalidations": how often the open view revalidated per change, which the
// one bracket keeps at 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/panels/frmSelectCPSet.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "platform/ui/services/ScriptedUi.h"
#include "bench/smoke.h"

using namespace orin::editor;
using namespace orin::model;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 2000;

// The BIG input set of the fixture and a second category set of eight to move it to.
std::shared_ptr<Document> Sets() {
  auto doc = Document::Create();
  orin::model::fixtures::FillInputSetRows(*doc, kRows);
  auto other = orin::model::fixtures::AddPanelSet(*doc, TABLE_CATEGORYSET, "OTHER", CPCATSETTYPE_7100_IN);
  for (const char* n : {"P", "Q", "R", "S", "T", "U", "V", "W"})
    orin::model::fixtures::AddRow(other, {{CATEGORYSET_PROP_NAME, n}});
  return doc;
}

TablePtr CategorySet(Document& doc, const std::string& name) {
  return doc.Table(TABLE_CATEGORYSET, Value(name));
}

// The same rows moved by code: one bracket, each row's category at its place in the other set.
double PlainChange(Document& doc, const std::string& to) {
  auto set = doc.Table(TABLE_INPUTSET, Value(std::string("BIG")));
  const auto start = Clock::now();
  auto old = set->GetValue(INPUTSET_TPROP_CATEGORYSET).Table();
  auto chosen = CategorySet(doc, to);
  set->SetValue(INPUTSET_TPROP_CATEGORYSET, Value(chosen));
  doc.BeginChanges();
  for (const auto& row : set->Rows()) {
    row->SetValue(INPUTSET_PROP_CATEGORY,
                  Value(Global::GetTransformedCategory(row->GetValue(INPUTSET_PROP_CATEGORY).Row(), old, chosen)));
    row->Update(EVENTSOURCE_APPLICATION);
  }
  doc.EndChanges();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The dialog's Apply of a change to `to`, the view of BIG open; the seconds it took.
double DialogChange(platform::ui::ScriptedUi& ui, orin::editor::fixtures::TestMainWindow& main, SetNames& names,
                    const std::shared_ptr<Document>& doc, const std::string& to) {
  double took = -1;
  frmSelectCPSet dialog;
  dialog.Initialize(doc, names, &main.TableManager());
  ui.expectForm("frmSelectCPSet", [&](platform::ui::ModalForm&) {
    dialog.rbSetType[0].click();
    for (int i = 0; i < dialog.List.ListCount(); ++i)
      if (dialog.List.List(i) == "BIG")
        dialog.List.clickItem(i);
    dialog.cboCategorySet.SetListIndex(dialog.cboCategorySet.FindExact(to));
    ui.expectMessageBox("Proceed with change?", platform::ui::Answer::Ok);
    const auto start = Clock::now();
    dialog.btnCmd[frmSelectCPSet::Apply].click();
    took = std::chrono::duration<double>(Clock::now() - start).count();
    dialog.btnCmd[frmSelectCPSet::Close].click();
  });
  dialog.Show(true);
  return took;
}

void BM_CategoryChangeWithTheViewOpen(benchmark::State& state) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  views::ViewCatalog::Install();
  auto doc = Sets();
  auto plainDoc = Sets();
  orin::editor::fixtures::TestMainWindow main;
  main.Show();
  main.TableManager().SetDocument(doc);
  main.TableManager().Display(TABLE_INPUTSET, "BIG");
  SetNames names;
  names.Populate(doc);
  int revalidations = 0;
  ScopedConnection counted = doc->Events().OnEndChanges.Connect([&] { ++revalidations; });
  double dialog = 0, plain = 0;
  bool toOther = true;
  for (auto _ : state) {
    const std::string to = toOther ? "OTHER" : "CATS";
    dialog += DialogChange(ui, main, names, doc, to);
    plain += PlainChange(*plainDoc, to);
    toOther = !toOther;
  }
  const double n = static_cast<double>(state.iterations());
  if (dialog < 0 || !ui.verify().empty())
    state.SkipWithError(("the dialog did not apply: " + ui.verify()).c_str());
  state.counters["dialog_ms"] = dialog * 1e3 / n;
  state.counters["plain_ms"] = plain * 1e3 / n;
  state.counters["ratio"] = dialog / plain;
  state.counters["revalidations"] = revalidations / n;
  main.CloseAllViews();
  DeferredRelease::Flush();
  int16_t cancel = 0;
  doc->Shutdown(cancel);
  plainDoc->Shutdown(cancel);
}

}  // namespace

BENCHMARK(BM_CategoryChangeWithTheViewOpen)->Unit(benchmark::kMillisecond)->Iterations(::bench::Iterations(10));
