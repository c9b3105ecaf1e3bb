#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

#include "platform/ui/Grid.h"

class QMenu;

namespace platform::ui::qt {

// The grid's cells as Qt reads them: display text, colours, check state and
// alignment straight from the model; nothing is editable through Qt.
class GridAdapter : public QAbstractTableModel {
 public:
  explicit GridAdapter(Grid& grid) : grid_(grid) {}
  int rowCount(const QModelIndex& = {}) const override { return grid_.Rows(); }
  int columnCount(const QModelIndex& = {}) const override { return grid_.Cols(); }
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled; }
  void reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  Grid& grid_;
};

// The renderer of a Grid: a table view over the adapter whose keys and mouse go
// to the model's input calls; the in-cell editor is painted from the model's
// EditText and caret, and a list cell's list is a popup menu.
class GridView : public QTableView {
 public:
  GridView(Grid& model, QWidget* parent);
  void refresh();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  // The column whose right border lies under x in a fixed row, or -1.
  int borderAt(const QPoint& pos) const;
  void showList();

  Grid& model_;
  GridAdapter adapter_;
  QPoint pressed_{-1, -1};  // the cell where the mouse went down (row, col)
  int resizing_ = -1;       // the column whose border is dragged
  QPointer<QMenu> list_;
};

}  // namespace platform::ui::qt
