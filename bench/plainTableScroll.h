#pragma once
// The floor a grid's page scroll is measured against: the same texts in a
// QStandardItemModel, shown in a plain QTableView of the same size and row height,
// scrolled from the top to the bottom a page at a time with the events processed
// after each page.

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <chrono>
#include <string>

namespace bench {

struct ScrollRun {
  double fill = 0;    // seconds to fill the view and show it
  double scroll = 0;  // seconds to scroll through every page
  int pages = 0;
};

struct PlainTableShape {
  int rows = 0;
  int cols = 0;
  int width = 800;  // the view's size in pixels
  int height = 600;
  int rowPixels = 16;  // every row's height, the heading's too
  int pageRows = 36;   // the rows one page moves
};

// text(r, c) gives the cell texts, r from 0 to rows - 1 and c from 0 to cols - 1.
template <class Text>
ScrollRun scrollPlainTable(const PlainTableShape& shape, Text&& text) {
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  ScrollRun run;
  auto start = Clock::now();
  QStandardItemModel model(shape.rows, shape.cols);
  for (int r = 0; r < shape.rows; ++r)
    for (int c = 0; c < shape.cols; ++c)
      model.setItem(r, c, new QStandardItem(QString::fromStdString(std::string(text(r, c)))));
  QTableView view;
  view.verticalHeader()->setDefaultSectionSize(shape.rowPixels);
  view.horizontalHeader()->setFixedHeight(shape.rowPixels);
  view.setModel(&model);
  view.resize(shape.width, shape.height);
  view.show();
  QApplication::processEvents();
  run.fill = since(start);
  start = Clock::now();
  for (int top = 0; top < shape.rows; top += shape.pageRows) {
    view.verticalScrollBar()->setValue(top);
    QApplication::processEvents();
    ++run.pages;
  }
  run.scroll = since(start);
  return run;
}

}  // namespace bench
