// Filling a 2,000 by 17 grid through the user interface model and showing it
// through the Qt renderer offscreen, against the plain way of doing the same in
// Qt: a table model over one vector of cell texts, shown in a QTableView. The
// counter "ratio" is the model's time over the plain time, both measured in each
// iteration.
//
// Then 10,000 and 100,000 rows by 8 columns: filled through the model and shown,
// and scrolled from the top to the bottom a page at a time (TopRow moved by a
// page, events processed after each), against a QStandardItemModel holding the
// same texts in a QTableView of the same size and row height scrolled by the
// same pages. Counters: fill_ratio and scroll_ratio (model over plain), page_ms
// and plain_page_ms (the time of one page); a page should not cost more with
// more rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QAbstractTableModel>
#include <QTableView>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/plainTableScroll.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/forms/Form.h"
#include "bench/elapsed.h"
#include "bench/smoke.h"

namespace {

constexpr int kRows = 2000;
constexpr int kCols = 17;

using Clock = std::chrono::steady_clock;

std::string cellText(int r, int c) {
  return "Cell " + std::to_string(r) + "." + std::to_string(c);
}

// The least a Qt view needs: the texts in one row-major vector, served as display data.
class PlainTable final : public QAbstractTableModel {
 public:
  void set(int row, int col, QString text) { cells_[row * kCols + col] = std::move(text); }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kCols; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return cells_[index.row() * kCols + index.column()];
  }

 private:
  std::vector<QString> cells_ = std::vector<QString>(kRows * kCols);
};

double fillPlain() {
  auto start = Clock::now();
  PlainTable model;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) model.set(r, c, QString::fromStdString(cellText(r, c)));
  QTableView view;
  view.setModel(&model);
  view.resize(800, 600);
  view.show();
  QApplication::processEvents();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double fillModel(platform::ui::qt::QtServices& services) {
  auto start = Clock::now();
  {
    platform::ui::Form form("frmBench");
    form.SetClientSize(800 * 15, 600 * 15);
    platform::ui::Grid grid(form, "grdBench");
    grid.Move(0, 0, 800 * 15, 600 * 15);
    grid.SetRedraw(false);
    grid.SetRows(kRows + 1);
    grid.SetCols(kCols + 1);
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) grid.SetTextMatrix(r, c, cellText(r, c));
    grid.SetRedraw(true);
    form.Show();
    QApplication::processEvents();
    services.formDestroyed(form);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_GridThroughModelAndRenderer(benchmark::State& state) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  double model = 0, plain = 0;
  for (auto _ : state) {
    model += fillModel(services);
    state.PauseTiming();
    plain += fillPlain();
    state.ResumeTiming();
  }
  state.counters["ratio"] = model / plain;
}
BENCHMARK(BM_GridThroughModelAndRenderer)->Unit(benchmark::kMillisecond);

void BM_PlainTableModel(benchmark::State& state) {
  for (auto _ : state) fillPlain();
}
BENCHMARK(BM_PlainTableModel)->Unit(benchmark::kMillisecond);

constexpr int kScrollCols = 8;
constexpr int kViewWidth = 800, kViewHeight = 600;
constexpr int kRowPixels = 240 / platform::ui::kTwipsPerPixel;

using Run = bench::ScrollRun;

// The rows a page of either view holds: the view's height less the heading row.
int pageRows() {
  return (kViewHeight - kRowPixels) / kRowPixels;
}

Run scrollModel(platform::ui::qt::QtServices& services, int rows) {
  Run run;
  auto start = Clock::now();
  platform::ui::Form form("frmScroll");
  form.SetClientSize(kViewWidth * 15, kViewHeight * 15);
  platform::ui::Grid grid(form, "grdScroll");
  grid.Move(0, 0, kViewWidth * 15, kViewHeight * 15);
  grid.SetRedraw(false);
  grid.SetRows(rows + 1);
  grid.SetCols(kScrollCols + 1);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= kScrollCols; ++c) grid.SetTextMatrix(r, c, cellText(r, c));
  grid.SetRedraw(true);
  form.Show();
  QApplication::processEvents();
  run.fill = bench::SecondsSince(start);
  start = Clock::now();
  for (int top = 1; top <= rows; top += pageRows()) {
    grid.SetTopRow(top);
    QApplication::processEvents();
    ++run.pages;
  }
  run.scroll = bench::SecondsSince(start);
  services.formDestroyed(form);
  return run;
}

Run scrollPlain(int rows) {
  return bench::scrollPlainTable(
      {.rows = rows, .cols = kScrollCols, .width = kViewWidth, .height = kViewHeight,
       .rowPixels = kRowPixels, .pageRows = pageRows()},
      [](int r, int c) { return cellText(r + 1, c + 1); });
}

void BM_ScrollPagesThroughModelAndRenderer(benchmark::State& state) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  const int rows = static_cast<int>(state.range(0));
  Run model, plain;
  for (auto _ : state) {
    Run m = scrollModel(services, rows);
    state.PauseTiming();
    Run p = scrollPlain(rows);
    state.ResumeTiming();
    model.fill += m.fill, model.scroll += m.scroll, model.pages += m.pages;
    plain.fill += p.fill, plain.scroll += p.scroll, plain.pages += p.pages;
  }
  state.counters["fill_ratio"] = model.fill / plain.fill;
  state.counters["scroll_ratio"] = model.scroll / plain.scroll;
  state.counters["page_ms"] = 1000 * model.scroll / std::max(1, model.pages);
  state.counters["plain_page_ms"] = 1000 * plain.scroll / std::max(1, plain.pages);
  state.counters["pages"] = model.pages / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScrollPagesThroughModelAndRenderer)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::Sizes(b, {10000, 100000}); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
