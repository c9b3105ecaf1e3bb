#include "platform/ui-qt/GridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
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
  GridDelegate(Grid& grid, const GridAdapter& adapter, QObject* parent)
      : QStyledItemDelegate(parent), grid_(grid), adapter_(adapter) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int col = adapter_.gridCol(index.column());
    const bool current = adapter_.gridRow(index.row()) == grid_.Row() && col == grid_.Col();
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
    if (current && grid_.hasCellButton(col) && grid_.Editable() != 0) {
      QRect button(option.rect.right() - 16, option.rect.top() + 1, 16, option.rect.height() - 2);
      painter->fillRect(button, kFixed);
      painter->drawRect(button.adjusted(0, 0, -1, -1));
      painter->drawText(button, Qt::AlignCenter, "...");
    }
  }

 private:
  Grid& grid_;
  const GridAdapter& adapter_;
};

}  // namespace

QVariant GridAdapter::headerData(int section, Qt::Orientation orientation, int role) const {
  // Headings are centred and, in a grid that wraps its texts, wrapped at blanks: a heading
  // wider than its column takes the lines that the grid gave its heading row.
  if (role == Qt::TextAlignmentRole && *alive_ && orientation == Qt::Horizontal)
    return int(Qt::AlignCenter | (grid_.WordWrap() ? Qt::TextWordWrap : 0));
  if (role != Qt::DisplayRole || !*alive_)
    return {};
  if (orientation == Qt::Horizontal)
    return headerRow() >= 0
               ? QString::fromStdString(grid_.Cell(cellSetting::TextDisplay, headerRow(), gridCol(section)))
               : QVariant();
  return headerCol() >= 0 ? QString::fromStdString(grid_.Cell(cellSetting::TextDisplay, gridRow(section), headerCol()))
                          : QVariant();
}

QVariant GridAdapter::data(const QModelIndex& index, int role) const {
  if (!*alive_)
    return {};
  const int row = gridRow(index.row()), col = gridCol(index.column());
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

GridHeader::GridHeader(Qt::Orientation orientation, Grid& model, GridAdapter& adapter, QWidget* parent)
    : QHeaderView(orientation, parent), model_(model), adapter_(adapter) {
  setSectionResizeMode(QHeaderView::Fixed);
  setSectionsClickable(false);
  setHighlightSections(false);
  setMouseTracking(true);
}

int GridHeader::borderAt(int pos) const {
  for (int i = 0; i < count(); ++i)
    if (!isSectionHidden(i) && sectionSize(i) > 0 && std::abs(pos - (sectionViewportPosition(i) + sectionSize(i))) <= 2)
      return i;
  return -1;
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
  const int pos = orientation() == Qt::Horizontal ? e->position().toPoint().x() : e->position().toPoint().y();
  resizing_ = borderAt(pos);
  pressed_ = resizing_ >= 0 ? -1 : logicalIndexAt(pos);
}

void GridHeader::mouseMoveEvent(QMouseEvent* e) {
  const bool across = orientation() == Qt::Horizontal;
  const int pos = across ? e->position().toPoint().x() : e->position().toPoint().y();
  const bool border = resizing_ >= 0 || borderAt(pos) >= 0;
  setCursor(border ? (across ? Qt::SplitHCursor : Qt::SplitVCursor) : Qt::ArrowCursor);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* e) {
  if (resizing_ >= 0) {
    // The model decides: the view shows its size afterwards (a cancelled drag springs back).
    const bool across = orientation() == Qt::Horizontal;
    const int pos = static_cast<int>(across ? e->position().x() : e->position().y());
    const int size = std::max(0, pos - sectionViewportPosition(resizing_));
    const int section = resizing_;
    resizing_ = -1;
    if (across)
      model_.dragColumnBorder(adapter_.gridCol(section), size * kTwipsPerPixel);
    else
      model_.dragRowBorder(adapter_.gridRow(section), size * kTwipsPerPixel);
    return;
  }
  if (pressed_ < 0)
    return;
  // A click on a heading cell.
  if (orientation() == Qt::Horizontal)
    model_.clickCell(adapter_.headerRow(), adapter_.gridCol(pressed_), modelShift(e->modifiers()),
                     modelButton(e->button()));
  else
    model_.clickCell(adapter_.gridRow(pressed_), adapter_.headerCol(), modelShift(e->modifiers()),
                     modelButton(e->button()));
  pressed_ = -1;
}

GridView::GridView(Grid& model, QWidget* parent, std::shared_ptr<bool> alive)
    : QTableView(parent), model_(model), adapter_(model, std::move(alive)) {
  setHorizontalHeader(new GridHeader(Qt::Horizontal, model_, adapter_, this));
  setVerticalHeader(new GridHeader(Qt::Vertical, model_, adapter_, this));
  setModel(&adapter_);
  setItemDelegate(new GridDelegate(model_, adapter_, this));
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(240 / kTwipsPerPixel);
  horizontalHeader()->setMinimumSectionSize(1);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::StrongFocus);
  setTabKeyNavigation(false);
  setCornerButtonEnabled(false);
  // The user's scrolling moves the model's TopRow.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (refreshing_)
      return;
    const int t = verticalHeader()->logicalIndex(value);
    if (t < 0)
      return;
    shownTopRow_ = adapter_.gridRow(t);
    model_.SetTopRow(shownTopRow_);
  });
}

QModelIndex GridView::indexOf(int row, int col) const {
  return adapter_.index(adapter_.tableRow(row), adapter_.tableCol(col));
}

QRect GridView::cellRect(int row, int col) const {
  QModelIndex index = indexOf(row, col);
  if (!index.isValid())
    return QRect();
  // The frozen view's viewport lies over this one's at the same place.
  return frozen_ && index.column() < frozenColumns() ? frozen_->visualRect(index) : visualRect(index);
}

int GridView::frozenColumns() const {
  // None once the grid is gone: its window, torn down after the form's controls, still lays
  // out its children.
  if (!adapter_.alive())
    return 0;
  const int fixedShown = std::max(0, model_.FixedCols() - 1);  // the last fixed column is the row header
  return std::clamp(fixedShown + std::max(0, model_.FrozenCols()), 0, adapter_.columnCount());
}

int GridView::frozenWidth() const {
  int width = 0;
  for (int t = 0; t < frozenColumns(); ++t)
    if (!isColumnHidden(t))
      width += columnWidth(t);
  return width;
}

int GridView::tableColumnAt(int x) const {
  if (frozen_ && x < frozenWidth())
    return frozen_->columnAt(x);
  return columnAt(x);
}

void GridView::refreshFrozen() {
  const int frozen = frozenColumns();
  if (frozen == 0) {
    delete frozen_;
    frozen_ = nullptr;
    setHorizontalScrollMode(ScrollPerItem);
    return;
  }
  if (!frozen_) {
    frozen_ = new QTableView(this);
    frozen_->setObjectName(objectName() + "Frozen");
    frozen_->setHorizontalHeader(new GridHeader(Qt::Horizontal, model_, adapter_, frozen_));
    frozen_->setModel(&adapter_);
    frozen_->setItemDelegate(itemDelegate());
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setMinimumSectionSize(1);
    frozen_->verticalHeader()->setMinimumSectionSize(1);
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setSelectionMode(QAbstractItemView::NoSelection);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setStyleSheet("QTableView { border-right: 1px solid gray; }");
    // Clicks on its cells go to this view, which maps them by position. (A viewport
    // transparent for the mouse would hand them to the frozen view's frame, which
    // drops them, not to this view underneath.)
    frozen_->viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    // Sideways scrolling by pixels lets the scrolling columns pass under the frozen ones.
    setHorizontalScrollMode(ScrollPerPixel);
    frozen_->show();
  }
  frozen_->setWordWrap(wordWrap());
  frozen_->horizontalHeader()->setVisible(!horizontalHeader()->isHidden());
  frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  for (int t = 0; t < adapter_.columnCount(); ++t) {
    frozen_->setColumnHidden(t, t >= frozen || isColumnHidden(t));
    if (t < frozen)
      frozen_->setColumnWidth(t, columnWidth(t));
  }
  for (int t = 0; t < adapter_.rowCount(); ++t) {
    frozen_->setRowHidden(t, isRowHidden(t));
    frozen_->setRowHeight(t, rowHeight(t));
  }
  frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  placeFrozen();
}

void GridView::placeFrozen() {
  if (!frozen_)
    return;
  const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
  frozen_->setGeometry(verticalHeader()->isHidden() ? frameWidth() : verticalHeader()->width() + frameWidth(),
                       frameWidth(), frozenWidth() + 1, viewport()->height() + headerHeight);
  frozen_->raise();
}

void GridView::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  placeFrozen();
}

void GridView::updateGeometries() {
  QTableView::updateGeometries();
  placeFrozen();
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  if (!frozen_ || !index.isValid() || index.column() < frozenColumns())
    return;
  // A scrolling cell hidden under the frozen columns comes out to their right.
  const int left = visualRect(index).left();
  if (left < frozenWidth())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth() - left));
}

void GridView::showTopRow() {
  if (shownTopRow_ == model_.TopRow())
    return;
  shownTopRow_ = model_.TopRow();
  const int t = adapter_.tableRow(model_.TopRow());
  if (t >= 0 && t < adapter_.rowCount())
    verticalScrollBar()->setValue(verticalHeader()->visualIndex(t));
}

void GridView::refresh() {
  if (!model_.Redraw())
    return;
  placeWidget(this, model_);
  // The scroll bars the grid may show: 0 none, 1 horizontal, 2 vertical, 3 both.
  const int bars = model_.ScrollBars();
  setHorizontalScrollBarPolicy(bars & 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(bars & 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Only TopRow changed: scroll, without going over every row again.
  if (model_.contentChanges() == shownChanges_) {
    showTopRow();
    return;
  }
  shownChanges_ = model_.contentChanges();
  refreshing_ = true;
  adapter_.reset();
  const int hr = adapter_.headerRow(), hc = adapter_.headerCol();
  horizontalHeader()->setVisible(hr >= 0);
  verticalHeader()->setVisible(hc >= 0);
  if (hr >= 0)
    horizontalHeader()->setFixedHeight(model_.RowHeight(hr) / kTwipsPerPixel);
  if (hc >= 0)
    verticalHeader()->setFixedWidth(model_.ColWidth(hc) / kTwipsPerPixel);
  for (int c = 0; c < model_.Cols(); ++c)
    if (int t = adapter_.tableCol(c); t >= 0)
      setColumnWidth(t, model_.ColWidth(c) / kTwipsPerPixel);
  for (int r = 0; r < model_.Rows(); ++r) {
    int t = adapter_.tableRow(r);
    if (t < 0)
      continue;
    if (model_.RowHeight(r) != 240 || rowHeight(t) != 240 / kTwipsPerPixel)
      setRowHeight(t, model_.RowHeight(r) / kTwipsPerPixel);
    setRowHidden(t, model_.RowHidden(r));
  }
  setWordWrap(model_.WordWrap());
  refreshFrozen();
  // Only a laid-out view can tell whether the cell is in sight.
  QModelIndex current = indexOf(model_.Row(), model_.Col());
  if (current.isValid() && model_.Row() >= model_.FixedRows() && viewport()->height() > 0 && isVisible())
    scrollTo(current);
  // The reset above scrolled Qt's view back to the top: the model's place again.
  updateGeometries();
  shownTopRow_ = -1;
  showTopRow();
  refreshing_ = false;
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
  QRect cell = cellRect(model_.Row(), model_.Col());
  list_->popup(viewport()->mapToGlobal(cell.bottomLeft()));
}

void GridView::keyPressEvent(QKeyEvent* e) {
  int code = modelKey(e->key());
  if (code != 0)
    model_.pressKey(code, modelShift(e->modifiers()));
  // The character the key types, as a KeyPress.
  QString text = e->text();
  if (text.size() == 1) {
    int ascii = text[0].unicode();
    if ((ascii >= 32 && ascii < 127) || ascii == '\b')
      model_.typeKey(ascii);
  }
}

void GridView::mousePressEvent(QMouseEvent* e) {
  setFocus();
  QPoint pos = e->position().toPoint();
  int row = adapter_.gridRow(rowAt(pos.y())), col = adapter_.gridCol(tableColumnAt(pos.x()));
  pressed_ = rowAt(pos.y()) < 0 || tableColumnAt(pos.x()) < 0 ? QPoint(-1, -1) : QPoint(row, col);
  // The cell button of the current cell.
  if (row == model_.Row() && col == model_.Col() && model_.hasCellButton(col)) {
    QRect cell = cellRect(row, col);
    if (pos.x() >= cell.right() - 16) {
      model_.clickCellButton();
      pressed_ = QPoint(-1, -1);
    }
  }
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
  if (pressed_.x() < 0 || pressed_.y() < 0)
    return;
  QPoint pos = e->position().toPoint();
  int tr = rowAt(pos.y()), tc = tableColumnAt(pos.x());
  int row = adapter_.gridRow(tr), col = adapter_.gridCol(tc);
  if (tr < 0 || tc < 0 || (row == pressed_.x() && col == pressed_.y()))
    model_.clickCell(pressed_.x(), pressed_.y(), modelShift(e->modifiers()), modelButton(e->button()));
  else
    model_.dragSelect(pressed_.x(), pressed_.y(), row, col);
  pressed_ = QPoint(-1, -1);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
  if (!frozen_ || watched != frozen_->viewport())
    return QTableView::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPointF at = viewport()->mapFromGlobal(frozen_->viewport()->mapToGlobal(e->position()));
      QMouseEvent mapped(e->type(), at, e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                         e->modifiers());
      if (e->type() == QEvent::MouseButtonPress)
        mousePressEvent(&mapped);
      else if (e->type() == QEvent::MouseButtonRelease)
        mouseReleaseEvent(&mapped);
      else
        mouseDoubleClickEvent(&mapped);
      return true;
    }
    case QEvent::MouseMove:
      return true;  // the frozen view never selects or scrolls by itself
    default:
      return QTableView::eventFilter(watched, event);
  }
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e) {
  QPoint pos = e->position().toPoint();
  int tr = rowAt(pos.y()), tc = tableColumnAt(pos.x());
  if (tr >= 0 && tc >= 0)
    model_.dblClickCell(adapter_.gridRow(tr), adapter_.gridCol(tc));
}

}  // namespace platform::ui::qt
