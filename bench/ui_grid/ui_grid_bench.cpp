// Filling a 2,000 by 17 grid through the user interface model and showing it
// through the Qt renderer offscreen, against the plain way of doing the same in
// Qt: a table model over one vector of cell texts, shown in a QTableView. The
// counter "ratio" is the model's time over the plain time, both measured in each
// iteration.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QAbstractTableModel>
#include <QTableView>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"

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

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
