// The grid editing engine against the bare grid, each with its baseline in the
// same run (counter "ratio": the engine's time over the baseline's):
// - a whole-column selection in a 2,000-row view of 8 columns (the selection
//   record, fourteen availability answers with four probes, BeforeEdit per cell)
//   against the bare grid's Select of the same range;
// - undo then redo of a 2,000-row deletion against the deletion itself;
// - typing one cell of a 10,000-row view (a printable key, three more, Enter:
//   the keys, the field's checks, validation, the write through the field, the
//   record and the view's events) against the bare grid's typeKey/pressKey of
//   the same keys.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Orin/Application/fixtures/FixtureView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/LargeFixture.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"

using namespace orin::editor;

namespace {

using Clock = std::chrono::steady_clock;
namespace keys = platform::ui::keys;
using orin::model::fixtures::kLargeTable;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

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
      engine += since(start);
      start = Clock::now();
      bare.grid.Select(1, c, last, c);
      plain += since(start);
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
    deletion += since(start);
    start = Clock::now();
    e.DoCommand(UserCommand::UNDO);
    e.DoCommand(UserCommand::REDO);
    replay += since(start);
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
    engine += since(start);
    start = Clock::now();
    type(bare.grid, row);
    plain += since(start);
    if (row % 1000 == 0)
      v.main.statusLog.clear();
  }
  state.counters["us_per_cell"] = engine * 1e6 / static_cast<double>(state.iterations());
  state.counters["bare_us_per_cell"] = plain * 1e6 / static_cast<double>(state.iterations());
  state.counters["ratio"] = engine / plain;
}

}  // namespace

BENCHMARK(BM_WholeColumnSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoOfA2000RowDeletion)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypeOneCellOfA10000RowView)->Unit(benchmark::kMicrosecond);
