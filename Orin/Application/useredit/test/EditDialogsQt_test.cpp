// The find, add-rows and level selection dialogs drawn offscreen into
// build/screenshots: each the size of its twips, with its captions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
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
  find.Hide();

  frmAddRows add;
  add.Initialize(5, 8);
  add.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(add), add, "frmAddRows");
  EXPECT_NE(captions(services.windowOf(add)).find("Rows to Add (max 3):"), std::string::npos);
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
  levels.Hide();
  levels.SetTableToList(nullptr);
}

}  // namespace
}  // namespace orin::editor
