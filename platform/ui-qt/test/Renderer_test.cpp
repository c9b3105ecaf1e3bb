#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/UiApplication.h"
#include "platform/ui-qt/gallery/GalleryForm.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "platform/ui/Timer.h"
#include "platform/ui/forms/MdiForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace platform::ui::qt {
namespace {

// The gallery rendered offscreen with the grid's events logged.
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() {
    form_.Show();
    window_ = &services_.windowOf(form_);
    QApplication::processEvents();
    view_ = window_->findChild<GridView*>("grdData");
    auto& on = form_.grdData.on;
    on.KeyDown.connect([this](int& k, int) { log("KeyDown " + std::to_string(k)); });
    on.KeyPress.connect([this](int& k) { log("KeyPress " + std::to_string(k)); });
    on.KeyDownEdit.connect([this](int, int, int& k, int) { log("KeyDownEdit " + std::to_string(k)); });
    on.KeyPressEdit.connect([this](int, int, int& k) { log("KeyPressEdit " + std::to_string(k)); });
    on.BeforeEdit.connect([this](int, int, bool&) { log("BeforeEdit"); });
    on.StartEdit.connect([this](int, int, bool&) { log("StartEdit"); });
    on.ValidateEdit.connect([this](int, int, bool&) { log("ValidateEdit"); });
    on.AfterEdit.connect([this](int, int) { log("AfterEdit"); });
    on.SelChange.connect([this] { log("SelChange"); });
    on.Click.connect([this] { log("Click"); });
    on.MouseDown.connect([this](int, int, int, int) { log("MouseDown"); });
    on.MouseUp.connect([this](int, int, int, int) { log("MouseUp"); });
    on.BeforeUserResize.connect([this](int, int, bool&) { log("BeforeUserResize"); });
    on.AfterUserResize.connect([this](int, int) { log("AfterUserResize"); });
  }
  void log(const std::string& e) { events_ += (events_.empty() ? "" : "; ") + e; }
  std::string events() { return std::exchange(events_, {}); }
  QPoint centre(int row, int col) { return view_->cellRect(row, col).center(); }
  // What the view shows in a scrolling cell (the fixed ones are its headers).
  QVariant shown(int row, int col, int role) {
    return view_->model()->data(view_->model()->index(row - 1, col - 1), role);
  }

  QtServices services_;
  ServicesScope scope_{services_};
  GalleryForm form_;
  FormWindow* window_ = nullptr;
  GridView* view_ = nullptr;
  std::string events_;
};

TEST_F(RendererTest, KeysAndMouseReachTheGridModelInTheOrderOfItsTable) {
  ASSERT_NE(view_, nullptr);
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, centre(2, 1));
  EXPECT_EQ(events(), "MouseDown; SelChange; MouseUp; Click");
  EXPECT_EQ(form_.grdData.Row(), 2);
  QTest::keyClick(view_, Qt::Key_X);
  EXPECT_EQ(events(), "KeyDown 88; KeyPress 120; BeforeEdit; StartEdit; KeyPressEdit 120");
  EXPECT_EQ(form_.grdData.EditText(), "x");
  QTest::keyClick(view_, Qt::Key_Return);
  EXPECT_EQ(events(), "KeyDownEdit 13; ValidateEdit; AfterEdit");
  EXPECT_EQ(form_.grdData.TextMatrix(2, 1), "x");
  QTest::keyClick(view_, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(form_.grdData.RowSel(), 3);
  // Space on a check cell toggles it with the events of an edit.
  form_.grdData.Select(1, 3, 1, 3);
  events();
  QTest::keyClick(view_, Qt::Key_Space);
  EXPECT_EQ(events(), "KeyDown 32; KeyPress 32; BeforeEdit; StartEdit; ValidateEdit; AfterEdit");
  EXPECT_EQ(form_.grdData.Cell(cellSetting::Checked, 1, 3), "2");
  // Dragging a column border in the heading row.
  QHeaderView* heading = view_->horizontalHeader();
  const int border = heading->sectionViewportPosition(0) + heading->sectionSize(0);
  QTest::mousePress(heading->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
  QTest::mouseRelease(heading->viewport(), Qt::LeftButton, {}, QPoint(border + 30, 5));
  EXPECT_EQ(events(), "BeforeUserResize; AfterUserResize");
  EXPECT_EQ(form_.grdData.ColWidth(1), (heading->sectionSize(0)) * kTwipsPerPixel);
  EXPECT_EQ(heading->sectionSize(0), border + 30 - heading->sectionViewportPosition(0));
}

TEST_F(RendererTest, AListCellOpensAPopupWhosePickGoesToTheModel) {
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, centre(4, 2));
  ASSERT_TRUE(form_.grdData.listOpen());
  QApplication::processEvents();
  auto* list = view_->findChild<QMenu*>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->actions().size(), 3);
  EXPECT_EQ(list->actions()[2]->text(), "Audio 2");
  events();
  list->actions()[2]->trigger();
  EXPECT_EQ(events(), "ValidateEdit; AfterEdit");
  EXPECT_EQ(form_.grdData.TextMatrix(4, 2), "3");
  QApplication::processEvents();
  EXPECT_EQ(shown(4, 2, Qt::DisplayRole).toString(), "Audio 2");
}

TEST_F(RendererTest, ModelChangesShowAfterProcessEvents) {
  auto& grid = form_.grdData;
  grid.SetTextMatrix(5, 1, "changed");
  grid.SetCell(cellSetting::BackColor, 6, 1, 6, 1, std::int64_t{0x0000FF});
  grid.SetRowHidden(7, true);
  grid.Select(8, 1, 9, 2);
  form_.mnuViewStatus.SetChecked(false);
  QApplication::processEvents();
  EXPECT_EQ(shown(5, 1, Qt::DisplayRole).toString(), "changed");
  EXPECT_EQ(shown(6, 1, Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0, 0));
  EXPECT_TRUE(view_->isRowHidden(6));  // table rows skip the heading row
  EXPECT_EQ(view_->horizontalHeader()->model()->headerData(1, Qt::Horizontal).toString(), "Level");
  EXPECT_NE(shown(9, 2, Qt::BackgroundRole), shown(10, 2, Qt::BackgroundRole));
  auto* action = window_->findChild<QAction*>("mnuViewStatus");
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->isChecked());
  form_.txtName.SetText("Studio B");
  QApplication::processEvents();
  EXPECT_NE(dumpWidgets(*window_).find("\"Studio B\""), std::string::npos);
}

TEST_F(RendererTest, TypingInATextBoxGoesThroughItsModel) {
  auto* box = window_->findChild<QLineEdit*>("txtName");
  ASSERT_NE(box, nullptr);
  std::string keys;
  form_.txtName.on.KeyPress.connect([&](int& key) {
    keys += static_cast<char>(key);
    if (key == '!')
      key = 0;  // the program refuses the key
  });
  form_.txtName.SetSelStart(8);
  QTest::keyClicks(box, "B!c");
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(keys, std::string("B!c\b"));
  EXPECT_EQ(form_.txtName.Text(), "Studio AB");
  QApplication::processEvents();
  EXPECT_EQ(box->text(), "Studio AB");
  EXPECT_EQ(box->cursorPosition(), 9);
  // Enter in the box presses the Default button; in the grid it ends the edit.
  int applied = 0;
  form_.cmdApply.on.Click.connect([&] { ++applied; });
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(applied, 1);
  QTest::keyClick(view_, Qt::Key_Y);
  QTest::keyClick(view_, Qt::Key_Return);
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(form_.grdData.editing());
}

TEST(RendererModalTest, AModalFormReturnsWhenATimerHidesIt) {
  QtServices services;
  ServicesScope scope(services);
  Form dialog("frmWait");
  Timer tmr(dialog, "tmrClose");
  tmr.on.Timer.connect([&] { dialog.Hide(); });
  tmr.SetInterval(50);
  dialog.Show(true);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_TRUE(dialog.Loaded());
}

TEST_F(RendererTest, TheGalleryScreenshotAndItsDump) {
  QImage image = testing::screenshot(*window_, form_, "gallery");
  // A cell whose back colour the model set (pale yellow, 0x80FFFF as BGR).
  QPoint cell = view_->viewport()->mapTo(window_, view_->cellRect(3, 5).center());
  EXPECT_EQ(QColor(image.pixel(cell)), QColor(0xFF, 0xFF, 0x80));

  std::string dump = dumpWidgets(*window_);
  QFile golden(CORVANE_UI_QT_TEST_DIR "/golden/gallery.dump");
  if (std::getenv("CORVANE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(dump.c_str());
    golden.close();
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(dump, golden.readAll().toStdString());
}

}  // namespace
}  // namespace platform::ui::qt

namespace platform::ui::qt {
namespace {

TEST(RendererMdiTest, ChildFormsAreSubWindowsOfTheMdiArea) {
  QtServices services;
  ServicesScope scope(services);
  MdiForm main("frmMain");
  main.SetClientSize(9000, 6000);
  Form child("frmChild");
  child.SetCaption("Sources");
  child.SetClientSize(3000, 2000);
  main.addChild(child);
  main.Show();
  child.Show();
  QApplication::processEvents();
  auto* area = services.windowOf(main).findChild<QMdiArea*>("client");
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->subWindowList().size(), 1);
  EXPECT_EQ(area->subWindowList()[0]->widget(), &services.windowOf(child));
  child.Hide();
  QApplication::processEvents();
  EXPECT_FALSE(area->subWindowList()[0]->isVisible());
}

}  // namespace
}  // namespace platform::ui::qt
