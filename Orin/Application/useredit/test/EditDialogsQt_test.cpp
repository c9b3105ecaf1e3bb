// The find, add-rows and level selection dialogs drawn offscreen into
// build/screenshots: each the size of its twips, with its captions.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Orin/Application/fields/frmListSelect.h"
#include "Orin/Application/useredit/frmAddRows.h"
#include "Orin/Application/useredit/frmFind.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::editor {
namespace {

using platform::ui::qt::testing::screenshot;

// Every caption the window's labels and buttons show, in one text.
std::string captions(QWidget& window) {
  std::string out;
  for (auto* l : window.findChildren<QLabel*>()) out += l->text().toStdString() + "|";
  for (auto* b : window.findChildren<QPushButton*>()) out += b->text().toStdString() + "|";
  return out;
}

// Check boxes and buttons whose caption does not fit their width, and labels whose caption,
// wrapped at their width, does not fit their height, by name.
std::string clipped(QWidget& window) {
  std::string out;
  for (auto* l : window.findChildren<QLabel*>()) {
    const QRect room = l->contentsRect();
    const QRect needed = l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap,
                                                       QString(l->text()).remove('&'));
    if (l->isVisible() && (needed.height() > room.height() || needed.width() > room.width()))
      out += l->objectName().toStdString() + " ";
  }
  for (auto* b : window.findChildren<QAbstractButton*>())
    if (b->isVisible() && (qobject_cast<QPushButton*>(b)
                               ? b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 8
                               : b->sizeHint().width()) > b->width())
      out += b->objectName().toStdString() + " ";
  return out;
}

TEST(EditDialogsQtTest, TheDialogsAreDrawn) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);

  frmFind find;
  find.cboFindString.AddItem("alpha");
  find.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(find), find, "frmFind");
  EXPECT_EQ(services.windowOf(find).windowTitle().toStdString(), "Find");
  EXPECT_NE(captions(services.windowOf(find)).find("Shft-F3 = Find Prev"), std::string::npos);
  EXPECT_EQ(clipped(services.windowOf(find)), "");
  // The label's access key goes to the box after it, and is drawn as one, not as "&".
  auto* findWhat = services.windowOf(find).findChild<QLabel*>("lblFindWhat");
  ASSERT_TRUE(findWhat);
  EXPECT_EQ(findWhat->text().toStdString(), "Fi&nd what:");
  EXPECT_EQ(findWhat->buddy(), services.windowOf(find).findChild<QWidget*>("cboFindString"));
  find.Hide();

  frmAddRows add;
  add.Initialize(5, 8);
  add.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(add), add, "frmAddRows");
  EXPECT_NE(captions(services.windowOf(add)).find("Rows to Add (max 3):"), std::string::npos);
  EXPECT_EQ(clipped(services.windowOf(add)), "");
  add.Hide();

  auto document = orin::model::fixtures::Build(*orin::model::fixtures::Find("panel-sets"));
  frmListSelect levels;
  levels.SetTableToList(document->Table(orin::model::TABLE_SWITCHERDESCRIPTION));
  levels.SetCurrentText("YNY");
  levels.Show();
  QApplication::processEvents();
  auto image = screenshot(services.windowOf(levels), levels, "frmListSelect");
  EXPECT_EQ(services.windowOf(levels).windowTitle().toStdString(), "Level Select");
  EXPECT_NE(captions(services.windowOf(levels)).find("Highlight Levels to Activate"), std::string::npos);
  EXPECT_EQ(clipped(services.windowOf(levels)), "");
  // Every selected level is highlighted, not only the current one.
  auto* list = services.windowOf(levels).findChild<QListWidget*>("lstToggleList");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 3);
  const QColor highlight = list->palette().color(QPalette::Highlight);
  for (int i = 0; i < 3; ++i) {
    const QRect item = list->visualItemRect(list->item(i));
    const QPoint besideText = list->viewport()->mapTo(&services.windowOf(levels), QPoint(item.right() - 4, item.center().y()));
    const QColor shown = image.pixelColor(besideText);
    // The current item's focus tints its highlight by a shade.
    const bool highlighted = std::abs(shown.red() - highlight.red()) + std::abs(shown.green() - highlight.green()) +
                                 std::abs(shown.blue() - highlight.blue()) <= 12;
    EXPECT_EQ(highlighted, i != 1) << i << " " << shown.name().toStdString();
  }
  levels.Hide();
  levels.SetTableToList(nullptr);
}

}  // namespace
}  // namespace orin::editor
