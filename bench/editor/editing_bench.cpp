// The grid editing engine against the bare grid, each with its baseline in the
// same run (counter "ratio": the engine's time over the baseline's; "ratio_to_…":
// the engine's cells per second over the baseline's):
// - a whole-column selection in a 2,000-row view of 8 columns (the selection
//   record, fourteen availability answers with four probes, BeforeEdit per cell)
//   against the bare grid's Select of the same range;
// - undo then redo of a 2,000-row deletion against the deletion itself;
// - typing one cell of a 10,000-row view (a printable key, three more, Enter:
//   the keys, the field's checks, validation, the write through the field, the
//   record and the view's events) against the bare grid's typeKey/pressKey of
//   the same keys;
// - Paste of an N x 8 block of clipboard text at the first cell of a 2,000-row
//   view and Undo of it (300 and 2,000 rows), cells per second, against writing
//   the same cells, and then the old texts back, through their fields directly
//   (no verification, no recording);
// - Find of a text that no cell holds over three open views of 2,000 rows, cells
//   per second, against a loop over the same shown texts looking for it.
// A message box in a paste or an unexpected one in a search is an error of the case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "Orin/Application/fixtures/FixtureView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/frmFind.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/LargeFixture.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/services/ScriptedUi.h"
#include "bench/elapsed.h"
#include "bench/smoke.h"

using namespace orin::editor;

namespace {

using Clock = std::chrono::steady_clock;
namespace keys = platform::ui::keys;
using orin::model::fixtures::kLargeTable;

// A view of the `large` fixture's table in eight columns (names and numbers, four of each).
struct EditView {
  std::shared_ptr<orin::model::Document> doc;
  fixtures::TestMainWindow main;
  std::unique_ptr<TableManager::Registration> registration;
  std::shared_ptr<BaseView> view;

  explicit EditView(int32_t rows)
      : doc(orin::model::fixtures::Build(*orin::model::fixtures::Find("large"), {.rows = rows})) {
    std::vector<fixtures::FixtureColumn> columns;
    for (int i = 1; i <= 4; ++i) {
      columns.push_back({"Name " + std::to_string(i), orin::model::fixtures::LARGE_PROP_NAME,
                         fixtures::StringColumn(20), 12});
      columns.push_back({"Number " + std::to_string(i), orin::model::fixtures::LARGE_PROP_NUMBER,
                         fixtures::NumberColumn(), 8});
    }
    registration = std::make_unique<TableManager::Registration>(kLargeTable,
                                                                fixtures::FixtureViewFactory(kLargeTable, columns));
    main.TableManager().SetDocument(doc);
    main.Show();
    main.TableManager().Display(kLargeTable, "");
    view = main.TableManager().TableViews().front().second->BaseView();
  }
  ~EditView() {
    main.CloseAllViews();
    DeferredRelease::Flush();
  }
  platform::ui::Grid& grid() { return *view->FlexGrid; }
  BaseUserEdit& engine() { return *view->UserEdit; }
};

// A bare grid of the same size and texts, with no listener.
struct BareGrid {
  platform::ui::Form form{"frmBare"};
  platform::ui::Grid grid{form, "grdBare"};
  explicit BareGrid(platform::ui::Grid& like) {
    grid.SetCols(like.Cols());
    grid.SetRows(like.Rows());
    for (int r = 0; r < like.Rows(); ++r)
      for (int c = 0; c < like.Cols(); ++c) grid.SetTextMatrix(r, c, like.TextMatrix(r, c));
    grid.SetEditable(platform::ui::gridCodes::EditableKeyboard);
  }
};

void BM_WholeColumnSelection(benchmark::State& state) {
  EditView v(2000);
  BareGrid bare(v.grid());
  const int last = v.view->LastRow();
  double engine = 0, plain = 0;
  int64_t changes = 0;
  for (auto _ : state) {
    for (int c = 1; c <= 8; ++c) {
      auto start = Clock::now();
      v.grid().Select(1, c, last, c);
      engine += bench::SecondsSince(start);
      start = Clock::now();
      bare.grid.Select(1, c, last, c);
      plain += bench::SecondsSince(start);
      ++changes;
    }
    v.main.statusLog.clear();
  }
  state.counters["us_per_change"] = engine * 1e6 / static_cast<double>(changes);
  state.counters["bare_us_per_change"] = plain * 1e6 / static_cast<double>(changes);
  state.counters["ratio"] = engine / plain;
}

void BM_UndoRedoOfA2000RowDeletion(benchmark::State& state) {
  EditView v(2000);
  auto& e = v.engine();
  const int last = v.view->LastRow();
  double deletion = 0, replay = 0;
  for (auto _ : state) {
    v.grid().Select(1, 0, last, 8);
    auto start = Clock::now();
    e.DoCommand(UserCommand::DELETE);
    deletion += bench::SecondsSince(start);
    start = Clock::now();
    e.DoCommand(UserCommand::UNDO);
    e.DoCommand(UserCommand::REDO);
    replay += bench::SecondsSince(start);
    state.PauseTiming();
    e.DoCommand(UserCommand::UNDO);  // the rows back for the next round
    v.main.statusLog.clear();
    state.ResumeTiming();
  }
  state.counters["deletion_ms"] = deletion * 1e3 / static_cast<double>(state.iterations());
  state.counters["undo_redo_ms"] = replay * 1e3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = replay / deletion;
}

void BM_TypeOneCellOfA10000RowView(benchmark::State& state) {
  EditView v(10000);
  BareGrid bare(v.grid());
  auto type = [](platform::ui::Grid& g, int row) {
    g.Select(row, 1, row, 1);
    for (char c : std::string("wxyz")) g.typeKey(c);
    g.pressKey(keys::Return);
  };
  double engine = 0, plain = 0;
  int row = 0;
  for (auto _ : state) {
    row = row % 9000 + 1;
    auto start = Clock::now();
    type(v.grid(), row);
    engine += bench::SecondsSince(start);
    start = Clock::now();
    type(bare.grid, row);
    plain += bench::SecondsSince(start);
    if (row % 1000 == 0)
      v.main.statusLog.clear();
  }
  state.counters["us_per_cell"] = engine * 1e6 / static_cast<double>(state.iterations());
  state.counters["bare_us_per_cell"] = plain * 1e6 / static_cast<double>(state.iterations());
  state.counters["ratio"] = engine / plain;
}

// Answers the message boxes and forms it is told of, and counts every box.
class BenchUi : public platform::ui::ScriptedUi {
 public:
  platform::ui::Answer messageBox(const platform::ui::MessageBox& box) override {
    ++boxes;
    return ScriptedUi::messageBox(box);
  }
  int boxes = 0;
};

void BM_PasteAndUndoOfABlock(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  BenchUi ui;
  platform::ui::ServicesScope scope{ui};
  EditView v(2000);
  auto& e = v.engine();
  auto& g = v.grid();
  // The block: a name or a number (within the fixture's 0 to 9999) per cell.
  std::vector<std::vector<std::string>> block(static_cast<std::size_t>(rows));
  std::string text;
  for (int r = 0; r < rows; ++r) {
    for (int c = 1; c <= 8; ++c) {
      block[static_cast<std::size_t>(r)].push_back(c % 2 ? "P" + std::to_string(r) + "x" + std::to_string(c)
                                                         : std::to_string((r * 8 + c) % 9000 + 500));
      text += (c > 1 ? "\t" : "") + block[static_cast<std::size_t>(r)].back();
    }
    if (r + 1 < rows)
      text += "\r";
  }
  std::vector<std::vector<std::string>> before(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 1; c <= 8; ++c) before[static_cast<std::size_t>(r)].push_back(g.TextMatrix(r + 1, c));
  double engine = 0, plain = 0;
  for (auto _ : state) {
    ui.clipboardSetText(text);
    g.Select(1, 1, 1, 1);
    auto start = Clock::now();
    e.DoCommand(UserCommand::PASTE);
    const bool pasted = g.TextMatrix(rows, 8) == block.back().back() && v.view->LastRow() == 2000;
    e.DoCommand(UserCommand::UNDO);
    engine += bench::SecondsSince(start);
    if (!pasted || g.TextMatrix(rows, 8) != before.back().back() || ui.boxes) {
      state.SkipWithError(ui.boxes ? "the paste showed a message box" : "the paste or its undo went wrong");
      return;
    }
    // The baseline: the same cells written through their fields, then the old texts back.
    start = Clock::now();
    for (const auto* texts : {&block, &before})
      for (int r = 0; r < rows; ++r)
        for (int c = 1; c <= 8; ++c)
          v.view->FieldByColumn(c)->SetValue(g, r + 1, VALUE_TYPE_TEXT,
                                             orin::model::Value((*texts)[static_cast<std::size_t>(r)][c - 1]));
    plain += bench::SecondsSince(start);
    v.main.statusLog.clear();
  }
  const double cells = 2.0 * rows * 8 * static_cast<double>(state.iterations());
  state.counters["cells_per_second"] = cells / engine;
  state.counters["fields_cells_per_second"] = cells / plain;
  state.counters["ratio_to_fields"] = plain / engine;  // of cells per second
}

void BM_FindWithoutAMatchOverThreeViews(benchmark::State& state) {
  BenchUi ui;
  platform::ui::ServicesScope scope{ui};
  EditView v(2000);
  auto& manager = v.main.TableManager();
  manager.Display(kLargeTable, "2");
  manager.Display(kLargeTable, "3");
  std::vector<std::shared_ptr<BaseView>> views;
  for (auto& entry : manager.TableViews()) views.push_back(entry.second->BaseView());
  if (views.size() != 3) {
    state.SkipWithError("three views did not open");
    return;
  }
  const std::string wanted = "no such text";
  std::int64_t cells = 0;
  for (auto& view : views) cells += std::int64_t{view->LastRow()} * 8;
  double engine = 0, plain = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    views.front()->Display();
    views.front()->FlexGrid->Select(1, 1, 1, 1);
    ui.expectForm("frmFind", [&](platform::ui::ModalForm& f) {
      auto& d = dynamic_cast<frmFind&>(f);
      d.cboFindString.SetText(wanted);
      if (d.chkAllOpenTables.Value() != 1)
        d.chkAllOpenTables.click();
      d.pressKey(keys::F3, 0);
    });
    ui.expectMessageBox("not found", platform::ui::Answer::Ok);
    auto start = Clock::now();
    manager.DoCommand(UserCommand::FIND);
    engine += bench::SecondsSince(start);
    if (const auto left = ui.verify(); !left.empty()) {
      state.SkipWithError(("the search did not run as expected: " + left).c_str());
      return;
    }
    // The baseline: the same shown texts, each looked through for the text in any case.
    start = Clock::now();
    for (auto& view : views) {
      auto& g = *view->FlexGrid;
      for (int r = 1; r <= view->LastRow(); ++r)
        for (int c = 1; c <= 8; ++c) {
          const std::string shown = g.TextMatrix(r, c);
          found += std::search(shown.begin(), shown.end(), wanted.begin(), wanted.end(), [](char a, char b) {
                     return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                   }) != shown.end();
        }
    }
    plain += bench::SecondsSince(start);
    v.main.statusLog.clear();
  }
  benchmark::DoNotOptimize(found);
  const double searched = static_cast<double>(cells) * static_cast<double>(state.iterations());
  state.counters["cells_per_second"] = searched / engine;
  state.counters["loop_cells_per_second"] = searched / plain;
  state.counters["ratio_to_loop"] = plain / engine;  // of cells per second
}

}  // namespace

BENCHMARK(BM_PasteAndUndoOfABlock)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::Sizes(b, {300, 2000}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindWithoutAMatchOverThreeViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeColumnSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoOfA2000RowDeletion)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));
BENCHMARK(BM_TypeOneCellOfA10000RowView)->Unit(benchmark::kMicrosecond);
