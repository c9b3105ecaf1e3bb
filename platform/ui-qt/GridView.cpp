#include "platform/ui-qt/GridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/ui-qt/KeyMap.h"
#include "platform/ui-qt/ViewLink.h"
#include "platform/ui/Keys.h"

namespace platform::ui::qt {

namespace {

const QColor kFixed(0xE0, 0xE0, 0xE0);
const QColor kSelected(0xC8, 0xDC, 0xF8);

Qt::Alignment alignmentOf(int code, bool number) {
  static constexpr int kHorizontal[] = {Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignLeft,
                                        Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                        Qt::AlignRight,   Qt::AlignRight,   Qt::AlignRight};
  static constexpr int kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  if (code < 0 || code > 8)  // general: numbers right, text left
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  return Qt::Alignment(kHorizontal[code] | kVertical[code % 3]);
}

// Paints the open editor (text, caret) and the cell button over the cell.
class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(Grid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool current = index.row() == grid_.Row() && index.column() == grid_.Col();
    if (current && grid_.editing()) {
      painter->save();
      painter->fillRect(option.rect, Qt::white);
      painter->setPen(Qt::black);
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
      QString text = QString::fromStdString(grid_.EditText());
      QRect inner = option.rect.adjusted(3, 0, -3, 0);
      painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text);
      int caret = inner.left() + option.fontMetrics.horizontalAdvance(text.left(grid_.EditSelStart()));
      painter->drawLine(caret, option.rect.top() + 3, caret, option.rect.bottom() - 3);
      painter->restore();
      return;
    }
    QStyledItemDelegate::paint(painter, option, index);
    if (current) {  // the current cell's focus frame
      painter->save();
      painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
      painter->restore();
    }
    if (current && grid_.hasCellButton(index.column()) && grid_.Editable() != 0) {
      QRect button(option.rect.right() - 16, option.rect.top() + 1, 16, option.rect.height() - 2);
      painter->fillRect(button, kFixed);
      painter->drawRect(button.adjusted(0, 0, -1, -1));
      painter->drawText(button, Qt::AlignCenter, "...");
    }
  }

 private:
  Grid& grid_;
};

}  // namespace

QVariant GridAdapter::data(const QModelIndex& index, int role) const {
  const int row = index.row(), col = index.column();
  const bool fixed = row < grid_.FixedRows() || col < grid_.FixedCols();
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(grid_.Cell(cellSetting::TextDisplay, row, col));
    case Qt::BackgroundRole: {
      if (fixed)
        return kFixed;
      int r1, c1, r2, c2;
      grid_.GetSelection(r1, c1, r2, c2);
      bool selected = row >= r1 && row <= r2 && col >= c1 && col <= c2 && (r1 != r2 || c1 != c2);
      if (selected)
        return kSelected;
      if (auto back = grid_.cellBackColor(row, col))
        return modelColor(*back);
      return {};
    }
    case Qt::ForegroundRole:
      if (auto fore = grid_.cellForeColor(row, col))
        return modelColor(*fore);
      return {};
    case Qt::CheckStateRole: {
      std::string checked = grid_.Cell(cellSetting::Checked, row, col);
      if (checked == "1")
        return Qt::Checked;
      if (checked == "2")
        return Qt::Unchecked;
      return {};
    }
    case Qt::TextAlignmentRole: {
      std::string text = grid_.Cell(cellSetting::TextDisplay, row, col);
      bool number = !text.empty() && text.find_first_not_of("0123456789.-") == std::string::npos;
      return int(alignmentOf(std::stoi(grid_.Cell(cellSetting::Alignment, row, col)), number));
    }
    case Qt::FontRole:
      if (grid_.Cell(cellSetting::FontBold, row, col) == "1") {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    default:
      return {};
  }
}

GridView::GridView(Grid& model, QWidget* parent) : QTableView(parent), model_(model), adapter_(model) {
  setModel(&adapter_);
  setItemDelegate(new GridDelegate(model_, this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(240 / kTwipsPerPixel);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::StrongFocus);
  setTabKeyNavigation(false);
  setMouseTracking(true);
}

void GridView::refresh() {
  if (!model_.Redraw())
    return;
  placeWidget(this, model_);
  adapter_.reset();
  for (int c = 0; c < model_.Cols(); ++c) setColumnWidth(c, model_.ColWidth(c) / kTwipsPerPixel);
  for (int r = 0; r < model_.Rows(); ++r) {
    if (model_.RowHeight(r) != 240)
      setRowHeight(r, model_.RowHeight(r) / kTwipsPerPixel);
    setRowHidden(r, model_.RowHidden(r));
  }
  setWordWrap(model_.WordWrap());
  // Only a laid-out view can tell whether the cell is in sight.
  if (model_.Row() >= model_.FixedRows() && viewport()->height() > rowHeight(0) && isVisible())
    scrollTo(adapter_.index(model_.Row(), model_.Col()));
  if (model_.listOpen() && !list_)
    showList();
  else if (!model_.listOpen() && list_)
    list_->close();
}

void GridView::showList() {
  list_ = new QMenu(this);
  list_->setAttribute(Qt::WA_DeleteOnClose);
  auto entries = model_.listEntries(model_.Col());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QAction* action = list_->addAction(QString::fromStdString(entries[i].text));
    connect(action, &QAction::triggered, this, [this, i] { model_.pickListItem(static_cast<int>(i)); });
  }
  QRect cell = visualRect(adapter_.index(model_.Row(), model_.Col()));
  list_->popup(viewport()->mapToGlobal(cell.bottomLeft()));
}

void GridView::keyPressEvent(QKeyEvent* e) {
  int code = modelKey(e->key());
  int shiftMask = modelShift(e->modifiers());
  if (code != 0)
    model_.pressKey(code, shiftMask);
  // The character the key types, as a KeyPress.
  QString text = e->text();
  if (text.size() == 1) {
    int ascii = text[0].unicode();
    if ((ascii >= 32 && ascii < 127) || ascii == '\b')
      model_.typeKey(ascii);
  }
}

int GridView::borderAt(const QPoint& pos) const {
  int row = rowAt(pos.y());
  if (row < 0 || row >= model_.FixedRows())
    return -1;
  for (int c = 0; c < model_.Cols(); ++c) {
    int right = columnViewportPosition(c) + columnWidth(c);
    if (std::abs(pos.x() - right) <= 3)
      return c;
  }
  return -1;
}

void GridView::mousePressEvent(QMouseEvent* e) {
  setFocus();
  QPoint pos = e->position().toPoint();
  resizing_ = borderAt(pos);
  if (resizing_ >= 0)
    return;
  int row = rowAt(pos.y()), col = columnAt(pos.x());
  pressed_ = QPoint(row, col);
  // The cell button of the current cell.
  if (row == model_.Row() && col == model_.Col() && model_.hasCellButton(col)) {
    QRect cell = visualRect(adapter_.index(row, col));
    if (pos.x() >= cell.right() - 16) {
      model_.clickCellButton();
      pressed_ = QPoint(-1, -1);
    }
  }
}

void GridView::mouseMoveEvent(QMouseEvent* e) {
  QPoint pos = e->position().toPoint();
  setCursor(resizing_ >= 0 || borderAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
  QPoint pos = e->position().toPoint();
  if (resizing_ >= 0) {
    int width = std::max(0, pos.x() - columnViewportPosition(resizing_));
    int col = resizing_;
    resizing_ = -1;
    model_.dragColumnBorder(col, width * kTwipsPerPixel);
    return;
  }
  if (pressed_.x() < 0 || pressed_.y() < 0)
    return;
  int row = rowAt(pos.y()), col = columnAt(pos.x());
  if (row < 0 || col < 0 || (row == pressed_.x() && col == pressed_.y()))
    model_.clickCell(pressed_.x(), pressed_.y(), modelShift(e->modifiers()), modelButton(e->button()));
  else
    model_.dragSelect(pressed_.x(), pressed_.y(), row, col);
  pressed_ = QPoint(-1, -1);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e) {
  QPoint pos = e->position().toPoint();
  int row = rowAt(pos.y()), col = columnAt(pos.x());
  if (row >= 0 && col >= 0)
    model_.dblClickCell(row, col);
}

}  // namespace platform::ui::qt
