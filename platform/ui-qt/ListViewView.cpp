#include "platform/ui-qt/ListViewView.h"

#include <QHeaderView>

#include "platform/ui-qt/Glyphs.h"
#include "platform/ui-qt/ViewLink.h"
#include "platform/ui/Keys.h"

namespace platform::ui::qt {

ListViewView::ListViewView(ListView& model, QWidget* parent) : QTreeWidget(parent), model_(model) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int section) { model_.clickColumnHeader(section + 1); });
  connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (!refreshing_)
      model_.resizeColumnByUser(section + 1, size * kTwipsPerPixel);
  });
  connect(this, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { model_.clickItem(indexOfTopLevelItem(item) + 1); });
}

void ListViewView::refresh() {
  refreshing_ = true;
  placeWidget(this, model_);
  setColumnCount(model_.ColumnCount());
  QStringList headers;
  for (int c = 1; c <= model_.ColumnCount(); ++c) {
    headers << QString::fromStdString(model_.ColumnHeader(c).text);
    setColumnWidth(c - 1, model_.ColumnHeader(c).width / kTwipsPerPixel);
  }
  setHeaderLabels(headers);
  // Rows are rebuilt from the model; a list is filled once and sorted rarely.
  while (topLevelItemCount() > model_.Count()) delete takeTopLevelItem(topLevelItemCount() - 1);
  for (int i = 1; i <= model_.Count(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i - 1);
    if (!item)
      item = new QTreeWidgetItem(this);
    for (int c = 1; c <= model_.ColumnCount(); ++c) item->setText(c - 1, QString::fromStdString(model_.itemText(i, c)));
    item->setIcon(0, glyph(model_.ItemAt(i).smallIcon));
  }
  if (model_.SelectedItem() > 0)
    setCurrentItem(topLevelItem(model_.SelectedItem() - 1));
  refreshing_ = false;
}

}  // namespace platform::ui::qt
