#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <memory>

#include "platform/ui/controls/Grid.h"

class QMenu;

namespace platform::ui::qt {

// The grid's cells as Qt reads them: display text, colours, check state and
// alignment straight from the model; nothing is editable through Qt. The last
// fixed row and the last fixed column are the view's headers, so they stay in
// sight while the cells scroll; table indices skip them.
class GridAdapter : public QAbstractTableModel {
 public:
  // alive is false once the grid is gone (its form is being destroyed): then the
  // adapter is empty.
  GridAdapter(Grid& grid, std::shared_ptr<bool> alive) : grid_(grid), alive_(std::move(alive)) {}
  int rowCount(const QModelIndex& = {}) const override {
    return *alive_ ? grid_.Rows() - (headerRow() >= 0 ? 1 : 0) : 0;
  }
  int columnCount(const QModelIndex& = {}) const override {
    return *alive_ ? grid_.Cols() - (headerCol() >= 0 ? 1 : 0) : 0;
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled; }
  // Whether the grid is still there: a view's own handlers ask before they touch it.
  bool alive() const { return *alive_; }
  void reset() {
    beginResetModel();
    endResetModel();
  }

  int headerRow() const { return grid_.FixedRows() - 1; }
  int headerCol() const { return grid_.FixedCols() - 1; }
  int gridRow(int tableRow) const { return headerRow() >= 0 && tableRow >= headerRow() ? tableRow + 1 : tableRow; }
  int gridCol(int tableCol) const { return headerCol() >= 0 && tableCol >= headerCol() ? tableCol + 1 : tableCol; }
  // -1 for the header.
  int tableRow(int row) const {
    return row == headerRow() ? -1 : (headerRow() >= 0 && row > headerRow() ? row - 1 : row);
  }
  int tableCol(int col) const {
    return col == headerCol() ? -1 : (headerCol() >= 0 && col > headerCol() ? col - 1 : col);
  }

 private:
  Grid& grid_;
  std::shared_ptr<bool> alive_;
};

// A header of the grid: its clicks and border drags (a column's in the heading
// row, a row's in the heading column) go to the model.
class GridHeader : public QHeaderView {
 public:
  GridHeader(Qt::Orientation orientation, Grid& model, GridAdapter& adapter, QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent*) override {}

 private:
  // The section whose far border lies under pos, or -1.
  int borderAt(int pos) const;

  Grid& model_;
  GridAdapter& adapter_;
  int resizing_ = -1;
  int pressed_ = -1;
};

// The renderer of a Grid: a table view over the adapter whose keys and mouse go
// to the model's input calls; the in-cell editor is painted from the model's
// EditText and caret, and a list cell's list is a popup menu. The fixed columns
// that scroll in Qt's view and the FrozenCols after them are drawn again by a
// second view laid over the left edge, which does not scroll sideways; the
// mouse events on it are handed to this view, which tells its cells by position.
class GridView : public QTableView {
 public:
  GridView(Grid& model, QWidget* parent, std::shared_ptr<bool> alive);
  void refresh();
  // True while the model edits a cell: the grid then takes Enter and Escape itself.
  bool editing() const { return model_.editing(); }
  // The rectangle of a cell in viewport coordinates (empty for a header cell).
  QRect cellRect(int row, int col) const;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void updateGeometries() override;
  void keyPressEvent(QKeyEvent* e) override;
  // Tab and Shift+Tab move within the grid (its model decides where), never the focus.
  bool focusNextPrevChild(bool) override { return false; }
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  // The frozen view's mouse events, handed on as this viewport's.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showList();
  QModelIndex indexOf(int row, int col) const;
  // How many table columns stay in place, and their width in pixels.
  int frozenColumns() const;
  int frozenWidth() const;
  // The table column under a viewport x, frozen columns first.
  int tableColumnAt(int x) const;
  void refreshFrozen();
  void placeFrozen();
  // Scrolls so the model's TopRow is the first row below the headings.
  void showTopRow();

  Grid& model_;
  GridAdapter adapter_;
  QPoint pressed_{-1, -1};  // the grid cell where the mouse went down (row, col)
  QPointer<QMenu> list_;
  QTableView* frozen_ = nullptr;
  int shownChanges_ = -1;  // the model's contentChanges last drawn
  int shownTopRow_ = -1;
  bool refreshing_ = false;
};

}  // namespace platform::ui::qt
