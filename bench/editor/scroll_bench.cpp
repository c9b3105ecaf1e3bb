// A 10,000-row table of the `large` fixture opened in the facts view and drawn by
// the Qt renderer offscreen, scrolled from the top to the bottom a page at a time
// (TopRow moved by a page, events processed after each), against the same texts
// in a plain QTableView of the same size and row height scrolled by the same
// pages. Counters: scroll_ratio (the view over the plain table), page_ms and
// plain_page_ms (the time of one page), pages.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/LargeFixture.h"
#include "bench/plainTableScroll.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"
#include "bench/elapsed.h"
#include "bench/smoke.h"

using namespace orin::editor;

namespace {

constexpr int32_t kScrollRows = 10'000;

using Clock = std::chrono::steady_clock;

// The renderer needs the application object; made once, kept for the run.
void ensureApplication() {
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_editor";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}

std::shared_ptr<orin::model::Document> largeDocument() {
  // Built once and kept to the end of the process, never destroyed: a document's objects count
  // themselves in their thread's table, which goes at exit before any static would.
  static const auto* doc = new std::shared_ptr<orin::model::Document>(
      orin::model::fixtures::Build(*orin::model::fixtures::Find("large"), {.rows = kScrollRows}));
  return *doc;
}

void closeAll(fixtures::TestMainWindow& main) {
  main.CloseAllViews();
  DeferredRelease::Flush();
}

struct ViewScroll {
  bench::ScrollRun run;
  bench::PlainTableShape shape;  // the grid's size, row height and page, for the baseline
  std::vector<std::vector<std::string>> texts;  // its data rows' texts
};

ViewScroll scrollView(platform::ui::qt::QtServices& services) {
  using orin::model::fixtures::kLargeTable;
  ViewScroll out;
  fixtures::TestMainWindow main;
  main.TableManager().SetDocument(largeDocument());
  main.Show();
  main.TableManager().Display(kLargeTable, "");
  auto view = main.TableManager().TableViews().front().second->BaseView();
  auto& grid = *view->FlexGrid;
  QApplication::processEvents();
  auto* shown = services.windowOf(*view->Form).findChild<platform::ui::qt::GridView*>("ctlTable");
  out.shape.rows = grid.Rows() - grid.FixedRows();
  out.shape.cols = grid.Cols();
  out.shape.width = shown->width();
  out.shape.height = shown->height();
  out.shape.rowPixels = grid.RowHeight(grid.FixedRows()) / platform::ui::kTwipsPerPixel;
  out.shape.pageRows =
      std::max(1, (shown->viewport()->height() - grid.FixedRows() * out.shape.rowPixels) / out.shape.rowPixels);
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    out.texts.emplace_back();
    for (int c = 0; c < grid.Cols(); ++c) out.texts.back().push_back(grid.TextMatrix(r, c));
  }
  const auto start = Clock::now();
  for (int top = grid.FixedRows(); top < grid.Rows(); top += out.shape.pageRows) {
    grid.SetTopRow(top);
    QApplication::processEvents();
    ++out.run.pages;
  }
  out.run.scroll = bench::SecondsSince(start);
  closeAll(main);
  return out;
}

void BM_ScrollLargeTablePagesInFactsView(benchmark::State& state) {
  ensureApplication();
  platform::ui::qt::QtServices services;
  services.setUnattended(true);  // a message box goes to standard error with its default answer
  platform::ui::ServicesScope scope(services);
  TableManager::Registration registration(orin::model::fixtures::kLargeTable,
                                          fixtures::FactsViewFactory(orin::model::fixtures::kLargeTable));
  bench::ScrollRun view, plain;
  for (auto _ : state) {
    // Only the scroll is timed (manual time): the open and the close are not part of it.
    ViewScroll v = scrollView(services);
    if (v.shape.rows < kScrollRows) {
      state.SkipWithError("the view does not hold the large table's rows");
      break;
    }
    const auto& texts = v.texts;
    bench::ScrollRun p =
        bench::scrollPlainTable(v.shape, [&](int r, int c) -> const std::string& { return texts[r][c]; });
    view.scroll += v.run.scroll, view.pages += v.run.pages;
    plain.scroll += p.scroll, plain.pages += p.pages;
    state.SetIterationTime(v.run.scroll);
  }
  state.counters["scroll_ratio"] = view.scroll / plain.scroll;
  state.counters["page_ms"] = 1000 * view.scroll / std::max(1, view.pages);
  state.counters["plain_page_ms"] = 1000 * plain.scroll / std::max(1, plain.pages);
  state.counters["pages"] = view.pages / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ScrollLargeTablePagesInFactsView)->UseManualTime()->Iterations(bench::Iterations(3))->Unit(benchmark::kMillisecond);
