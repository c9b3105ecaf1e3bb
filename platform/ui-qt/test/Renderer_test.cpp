#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/UiApplication.h"
#include "platform/ui-qt/gallery/GalleryForm.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "platform/ui/Timer.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/MouseArea.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/forms/Menu.h"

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

// A box's text broken with carriage returns, as the programs write their messages, shows those
// breaks as lines, not the sentences run together.
TEST(RendererModalTest, AMessageBoxShowsCarriageReturnsAsLineBreaks) {
  QtServices services;
  ServicesScope scope(services);
  QString shown;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        shown = box->text();
        box->buttons().front()->click();
      }
  });
  services.messageBox({"The file needs to be created.\r\rCreate one now?", "", Buttons::Ok});
  EXPECT_EQ(shown.toStdString(), "The file needs to be created.\n\nCreate one now?");
}

// An Open dialog whose flags do not ask for an existing file takes a new name; with the flag it
// takes only a file that is there.
TEST(RendererModalTest, AnOpenDialogTakesANewNameUnlessItsFlagsAskForAnExistingFile) {
  QtServices services;
  ServicesScope scope(services);
  for (int flags : {0, 0x1000}) {
    QFileDialog::FileMode mode = QFileDialog::Directory;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
          mode = d->fileMode();
          d->reject();
        }
    });
    FileDialog dialog;
    dialog.kind = FileDialog::Kind::Open;
    dialog.DialogTitle = "Create";
    dialog.Flags = flags;
    EXPECT_FALSE(services.fileDialog(dialog).has_value());
    EXPECT_EQ(mode, flags == 0 ? QFileDialog::AnyFile : QFileDialog::ExistingFile) << "flags " << flags;
  }
}

// While a modal form is up, the other windows take no input: a click on another window's
// menu reaches no menu item of the model.
TEST(RendererModalTest, AModalFormBlocksTheOtherWindowsWhileItIsUp) {
  QtServices services;
  ServicesScope scope(services);
  GalleryForm main;
  main.Show();
  FormWindow& mainWindow = services.windowOf(main);
  QApplication::processEvents();
  int opened = 0;
  main.mnuFileNew.on.Click.connect([&] { ++opened; });
  Form dialog("frmChoose");
  dialog.SetCaption("Open");
  Timer tmr(dialog, "tmrTry");
  bool modal = false;
  tmr.on.Timer.connect([&] {
    tmr.SetEnabled(false);
    modal = QApplication::activeModalWidget() == &services.windowOf(dialog);
    auto* bar = mainWindow.findChild<QMenuBar*>("menuBar");
    // The user's click on File, then on Open, given to the main window as the platform gives it.
    if (bar && mainWindow.windowHandle()) {
      const QPoint file = bar->mapTo(&mainWindow, bar->actionGeometry(bar->actions().front()).center());
      QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {}, file);
      QApplication::processEvents();
      if (auto* menu = bar->actions().front()->menu(); menu && menu->isVisible())
        for (QAction* a : menu->actions())
          if (a->objectName() == "mnuFileNew")
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    dialog.Hide();
  });
  tmr.SetInterval(50);
  dialog.Show(true);
  EXPECT_TRUE(modal);
  EXPECT_EQ(opened, 0);
}

TEST_F(RendererTest, TheGalleryScreenshotAndItsDump) {
  QImage image = testing::screenshot(*window_, form_, "gallery");
  // A cell whose back colour the model set (pale yellow, 0x80FFFF as BGR).
  QPoint cell = view_->viewport()->mapTo(window_, view_->cellRect(3, 5).center());
  EXPECT_EQ(QColor(image.pixel(cell)), QColor(0xFF, 0xFF, 0x80));

  testing::expectDump(*window_, CORVANE_UI_QT_TEST_DIR "/golden/gallery.dump");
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

#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <cmath>

#include "platform/ui-qt/PanelViews.h"
#include "platform/ui/controls/ListBox.h"

namespace platform::ui::qt {
namespace {

TEST_F(RendererTest, ThePanelControlsHandTheUserToTheirModels) {
  std::string events;
  auto note = [&](const std::string& e) { events += (events.empty() ? "" : "; ") + e; };
  form_.vsbLog.on.Change.connect([&] { note("vsbLog " + std::to_string(form_.vsbLog.Value())); });
  form_.tabMain.on.BeforeClick.connect([&](bool&) { note("tabMain BeforeClick"); });
  form_.tabMain.on.Click.connect([&] { note("tabMain Click " + std::to_string(form_.tabMain.SelectedItem())); });
  form_.updEvents.on.Change.connect([&] { note("updEvents " + std::to_string(form_.updEvents.Value())); });
  form_.knbShuttle.on.Event9.connect([&] { note("knob 9 " + std::to_string(int(form_.knbShuttle.Value()))); });
  form_.ledReverse.on.Event1.connect([&] { note("ledReverse 1 " + std::to_string(form_.ledReverse.Level())); });
  form_.mskHour.on.KeyPress.connect([&](int& k) { note(std::string("mskHour ") + char(k)); });

  auto* bar = window_->findChild<QScrollBar*>("vsbLog");
  ASSERT_NE(bar, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));  // the lower arrow
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 4));                  // the upper arrow
  auto* tabs = window_->findChild<QTabBar*>("tabMainTabs");
  ASSERT_NE(tabs, nullptr);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  auto* up = window_->findChild<QToolButton*>("updEventsUp");
  ASSERT_NE(up, nullptr);
  QTest::mouseClick(up, Qt::LeftButton);
  auto* knob = window_->findChild<KnobView*>("knbShuttle");
  ASSERT_NE(knob, nullptr);
  QTest::mousePress(knob, Qt::LeftButton, {}, knob->pointOf(-50));
  QTest::mouseRelease(knob, Qt::LeftButton, {}, knob->pointOf(-50));
  auto* led = window_->findChild<LedView*>("ledReverse");
  ASSERT_NE(led, nullptr);
  QTest::mouseClick(led, Qt::LeftButton, {}, led->lampRect(4).center());
  auto* hour = window_->findChild<QLineEdit*>("mskHour");
  ASSERT_NE(hour, nullptr);
  form_.mskHour.SetText("");
  QTest::keyClicks(hour, "a5");
  QApplication::processEvents();

  EXPECT_EQ(events,
            "vsbLog 31; vsbLog 30; tabMain BeforeClick; tabMain Click 3; updEvents 3; knob 9 -50; "
            "ledReverse 1 4; mskHour a; mskHour 5");
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(form_.lblTabPage.Caption(), "Page: Data");
  EXPECT_EQ(form_.knbShuttle.Value(), -40);  // the gallery turns the knob to the lamp clicked
  EXPECT_EQ(form_.mskHour.Text(), "5");
  EXPECT_EQ(hour->text(), "5");
  EXPECT_EQ(bar->value(), 30);
  // A pasted text that does not fit is refused whole, in the model and the box.
  hour->selectAll();
  hour->insert("1x");
  EXPECT_EQ(form_.mskHour.Text(), "5");
}

TEST_F(RendererTest, ALineOfMode12OrsThePensInverseIntoWhatLiesUnderIt) {
  auto* line = window_->findChild<LineView*>("Line1");
  ASSERT_NE(line, nullptr);
  const QPoint at = line->mapTo(window_, QPoint(line->width() / 2, line->height() / 2 + 10));
  form_.Line1.SetVisible(false);
  QApplication::processEvents();
  const QColor under = window_->grab().toImage().pixelColor(at);
  form_.Line1.SetVisible(true);
  QApplication::processEvents();
  const QColor drawn = window_->grab().toImage().pixelColor(at);
  const QColor pen = modelColor(form_.Line1.BorderColor());
  EXPECT_EQ(drawn, QColor((~pen.red() & 0xFF) | under.red(), (~pen.green() & 0xFF) | under.green(),
                          (~pen.blue() & 0xFF) | under.blue()));
  EXPECT_NE(drawn, under);
  // Mode 13 draws the pen itself.
  form_.Line1.SetDrawMode(Line::kCopyPen);
  QApplication::processEvents();
  EXPECT_EQ(window_->grab().toImage().pixelColor(at), pen);
}

TEST_F(RendererTest, TheGalleryHalfAsWideKeepsItsControlsInProportion) {
  const int frameWidth = form_.fraCells.Width(), cellLeft = form_.spltCell1.Left();
  const double fx = (form_.ScaleWidth() / 2) / double(form_.ScaleWidth());
  form_.resizeByUser(form_.ScaleWidth() / 2 + 2 * Form::kBorder, form_.Height());
  QApplication::processEvents();
  testing::screenshot(*window_, form_, "gallery-half");
  EXPECT_EQ(form_.fraCells.Width(), std::lround(frameWidth * fx));
  EXPECT_EQ(form_.spltCell1.Left(), std::lround(cellLeft * double(form_.fraCells.Width()) / frameWidth));
  auto* cell = window_->findChild<QWidget*>("spltCell1");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->x(), form_.spltCell1.Left() / kTwipsPerPixel);
  EXPECT_EQ(cell->width(), form_.spltCell1.Width() / kTwipsPerPixel);
}

TEST(RendererZOrderTest, AListRaisedOverAGridCellIsDrawnAndClickedAboveIt) {
  QtServices services;
  ServicesScope scope(services);
  Form form("frmFollow");
  form.SetClientSize(6000, 3000);
  ListBox lst(form, "lstPick");  // made first: below the grid until raised
  Grid grd(form, "grdFollow");
  grd.Move(0, 0, 6000, 3000);
  grd.SetRows(10);
  grd.SetCols(3);
  grd.SetColWidth(1, 2400);
  grd.SetCell(cellSetting::BackColor, 1, 1, 9, 2, std::int64_t{0x00FFFF});
  lst.Move(grd.cellLeft(1), grd.cellTop(3), 2400, 1200);
  for (const char* s : {"Router 1", "Router 2"}) lst.AddItem(s);
  int clicks = 0;
  lst.on.Click.connect([&] { ++clicks; });
  form.Show();
  FormWindow& window = services.windowOf(form);
  QApplication::processEvents();
  auto* list = window.findChild<QListWidget*>("lstPick");
  ASSERT_NE(list, nullptr);
  const QPoint inList = list->mapTo(&window, list->visualItemRect(list->item(1)).center());
  EXPECT_NE(window.childAt(inList)->parentWidget(), list);  // under the grid
  lst.ZOrder(0);
  QApplication::processEvents();
  QImage image = testing::screenshot(window, form, "zorder-list-over-grid");
  EXPECT_NE(image.pixelColor(list->mapTo(&window, QPoint(list->width() - 4, list->height() - 4))),
            QColor(0xFF, 0xFF, 0x00));  // the list's own background, not the yellow cells
  QWidget* hit = window.childAt(inList);
  ASSERT_EQ(hit->parentWidget(), list);
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, inList));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lst.ListIndex(), 1);
  lst.ZOrder(1);
  QApplication::processEvents();
  EXPECT_NE(window.childAt(inList)->parentWidget(), list);
}

}  // namespace
}  // namespace platform::ui::qt

namespace platform::ui::qt {
namespace {

TEST_F(RendererTest, FrozenColumnsStayInPlaceWhileTheGridScrollsSideways) {
  form_.grdData.SetFrozenCols(2);
  form_.grdData.SetColWidth(5, 6000);  // wide enough to scroll
  QApplication::processEvents();
  auto* frozen = view_->findChild<QTableView*>("grdDataFrozen");
  ASSERT_NE(frozen, nullptr);
  const QRect name = view_->cellRect(3, 1), level = view_->cellRect(3, 2), source = view_->cellRect(3, 4);
  auto frozenPart = [&] {
    QImage image = view_->grab().toImage();
    return image.copy(
        QRect(view_->viewport()->mapTo(view_, name.topLeft()), view_->viewport()->mapTo(view_, level.bottomRight())));
  };
  const QImage before = frozenPart();
  ASSERT_GT(view_->horizontalScrollBar()->maximum(), 0);
  view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->maximum());
  QApplication::processEvents();
  testing::screenshot(*window_, form_, "grid-frozen-scrolled");
  EXPECT_EQ(frozenPart(), before);
  EXPECT_EQ(view_->cellRect(3, 2), level);
  EXPECT_NE(view_->cellRect(3, 4), source);  // a scrolling column moved
  // A click on a frozen cell reaches that cell, and it edits as any other.
  events();
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, level.center());
  EXPECT_EQ(form_.grdData.Row(), 3);
  EXPECT_EQ(form_.grdData.Col(), 2);
  EXPECT_TRUE(form_.grdData.listOpen());  // the level column's list
}

// Clicks given to the window, as the platform gives a user's: the window finds the
// widget under the point, so the frozen view laid over the grid's left edge is met first.
TEST_F(RendererTest, AUsersClickOrDoubleClickOnAFrozenCellMovesTheCurrentCellThere) {
  auto& grid = form_.grdData;
  grid.SetFrozenCols(1);
  QApplication::processEvents();
  ASSERT_NE(view_->findChild<QTableView*>("grdDataFrozen"), nullptr);
  QWindow* window = window_->windowHandle();
  ASSERT_NE(window, nullptr);
  auto at = [&](int row, int col) { return view_->viewport()->mapTo(window_, centre(row, col)); };
  grid.Select(2, 2, 2, 2);
  events();
  QTest::mouseClick(window, Qt::LeftButton, {}, at(5, 1));
  QApplication::processEvents();
  EXPECT_EQ(grid.Row(), 5);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(events(), "MouseDown; SelChange; MouseUp; Click");
  // Typing then goes into that cell, not the one before.
  QTest::keyClick(view_, Qt::Key_Q);
  QTest::keyClick(view_, Qt::Key_Return);
  EXPECT_EQ(grid.TextMatrix(5, 1), "q");
  EXPECT_NE(grid.TextMatrix(2, 2), "q");
  // A double click moves it too, and starts the edit there.
  QTest::mouseDClick(window, Qt::LeftButton, {}, at(7, 1));
  QApplication::processEvents();
  EXPECT_EQ(grid.Row(), 7);
  EXPECT_EQ(grid.Col(), 1);
  // A scrolling column still takes its clicks as before.
  QTest::mouseClick(window, Qt::LeftButton, {}, at(3, 4));
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.Col(), 4);
}

TEST_F(RendererTest, ARowHeadersBorderDraggedReachesTheModelAndACancelSpringsBack) {
  bool cancel = false;
  form_.grdData.on.BeforeUserResize.connect([&](int, int, bool& c) { c = cancel; });
  QHeaderView* rows = view_->verticalHeader();
  auto drag = [&](int section, int by) {
    const int border = rows->sectionViewportPosition(section) + rows->sectionSize(section);
    QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, QPoint(5, border));
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, QPoint(5, border + by));
    QApplication::processEvents();
  };
  const int before = rows->sectionSize(1);
  drag(1, 12);
  EXPECT_EQ(events(), "BeforeUserResize; AfterUserResize");
  EXPECT_EQ(form_.grdData.RowHeight(2), (before + 12) * kTwipsPerPixel);
  EXPECT_EQ(rows->sectionSize(1), before + 12);
  cancel = true;
  drag(1, -8);
  EXPECT_EQ(events(), "BeforeUserResize");
  EXPECT_EQ(rows->sectionSize(1), before + 12);
  EXPECT_EQ(form_.grdData.RowHeight(2), (before + 12) * kTwipsPerPixel);
}

}  // namespace
}  // namespace platform::ui::qt

namespace platform::ui::qt {
namespace {

TEST(RendererMdiTest, TheActiveChildsMenusTakeTheMdiFormsMenuBar) {
  QtServices services;
  ServicesScope scope(services);
  MdiForm main("frmMain");
  Menu mnuFile(main, "mnuFile", "&File");
  Menu mnuFileExit(main, "mnuFileExit", "E&xit", &mnuFile);
  main.SetClientSize(9000, 6000);
  Form child("frmLog");
  Menu mnuView(child, "mnuView", "&View");
  Menu mnuViewRefresh(child, "mnuViewRefresh", "&Refresh", &mnuView);
  mnuViewRefresh.SetShortcut(keys::F1 + 4, 0);
  int refreshed = 0;
  mnuViewRefresh.on.Click.connect([&] { ++refreshed; });
  child.SetCaption("Live Events");
  main.addChild(child);
  child.SetClientSize(4500, 3000);
  main.Show();
  FormWindow& window = services.windowOf(main);
  auto topMenus = [&] {
    std::string names;
    for (QAction* a : window.findChild<QMenuBar*>("menuBar")->actions())
      if (a->isVisible())
        names += a->text().toStdString() + " ";
    return names;
  };
  QApplication::processEvents();
  EXPECT_EQ(topMenus(), "&File ");
  child.Show();
  QApplication::processEvents();
  EXPECT_EQ(topMenus(), "&View ");
  EXPECT_EQ(services.windowOf(child).findChild<QMenuBar*>(), nullptr);  // none inside the child
  testing::screenshot(window, main, "mdi-child-menus");
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(refreshed, 1);
  child.Unload();
  QApplication::processEvents();
  EXPECT_EQ(topMenus(), "&File ");
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(refreshed, 1);
}

TEST(RendererMdiTest, AFormWithoutMaxButtonHasNoMaximiseBoxInItsFrame) {
  QtServices services;
  ServicesScope scope(services);
  MdiForm main("frmMain");
  main.SetClientSize(9000, 6000);
  Form child("frmLog"), other("frmOther");
  child.SetMaxButton(false);
  main.addChild(child);
  main.addChild(other);
  main.Show();
  child.Show();
  other.Show();
  QApplication::processEvents();
  const auto frameOf = [&](Form& f) { return qobject_cast<QMdiSubWindow*>(services.windowOf(f).parentWidget()); };
  ASSERT_NE(frameOf(child), nullptr);
  EXPECT_FALSE(frameOf(child)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(frameOf(child)->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(frameOf(child)->isVisible());
  EXPECT_TRUE(frameOf(other)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // Given back, the box returns.
  child.SetMaxButton(true);
  QApplication::processEvents();
  EXPECT_TRUE(frameOf(child)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(frameOf(child)->isVisible());
  // A window of its own.
  Form dialog("frmDialog");
  dialog.SetMaxButton(false);
  dialog.Show();
  QApplication::processEvents();
  EXPECT_FALSE(services.windowOf(dialog).windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(services.windowOf(dialog).isVisible());
}

}  // namespace
}  // namespace platform::ui::qt

#include <QTextBlock>
#include <QTextEdit>

namespace platform::ui::qt {
namespace {

TEST_F(RendererTest, ARichTextBoxShowsUnderlinedAndIndentedRuns) {
  auto* box = window_->findChild<QTextEdit*>("rtfLog");
  ASSERT_NE(box, nullptr);
  QTextBlock first = box->document()->firstBlock();
  QTextBlock second = first.next();
  ASSERT_TRUE(second.isValid());
  EXPECT_EQ(second.text().toStdString(), "Level 3 renamed Video 2.");
  EXPECT_EQ(first.blockFormat().leftMargin(), 0);
  EXPECT_EQ(second.blockFormat().leftMargin(), 800 / kTwipsPerPixel);
  EXPECT_TRUE(second.begin().fragment().charFormat().fontUnderline());
  EXPECT_FALSE(first.begin().fragment().charFormat().fontUnderline());
  // In the picture: the indented line starts further right than the first.
  QImage image = testing::screenshot(*window_, form_, "richtext-underline-indent");
  const QRect firstLine = box->cursorRect(QTextCursor(first)), secondLine = box->cursorRect(QTextCursor(second));
  EXPECT_GE(secondLine.left() - firstLine.left(), 800 / kTwipsPerPixel - 1);
}

}  // namespace
}  // namespace platform::ui::qt

namespace platform::ui::qt {
namespace {

TEST_F(RendererTest, TopRowScrollsTheViewAndTheUsersScrollingMovesTopRow) {
  auto firstShown = [&] { return view_->rowAt(0) + 1; };  // table rows skip the heading row
  form_.grdData.SetTopRow(10);
  QApplication::processEvents();
  EXPECT_EQ(firstShown(), 10);
  form_.grdData.SetTextMatrix(12, 1, "changed");  // a redraw keeps the place
  QApplication::processEvents();
  EXPECT_EQ(firstShown(), 10);
  view_->verticalScrollBar()->setValue(4);
  EXPECT_EQ(form_.grdData.TopRow(), 5);
  form_.grdData.SetTextMatrix(13, 1, "changed");
  QApplication::processEvents();
  EXPECT_EQ(firstShown(), 5);
  form_.grdData.SetTopRow(500);  // kept within the rows: the last page shown
  QApplication::processEvents();
  EXPECT_LE(std::abs(form_.grdData.TopRow() - firstShown()), 1);  // the top row may show in part
  EXPECT_EQ(view_->rowAt(view_->viewport()->height() - 1) + 1, 19);
}

}  // namespace
}  // namespace platform::ui::qt

#include "platform/ui/services/HeadlessUi.h"

namespace platform::ui::qt {
namespace {

// A renderer made only to draw forms that live on (a screenshot of a running program):
// once it closes its windows, the forms' later changes and their unloading at the
// program's end reach none of its freed windows.
TEST(RendererMdiTest, ARendererThatClosesItsWindowsLeavesTheFormsItDrewUnlinked) {
  HeadlessUi ui;
  ServicesScope scope(ui);
  MdiForm main("frmMain");
  Menu mnuFile(main, "mnuFile", "&File");
  Menu mnuFileExit(main, "mnuFileExit", "E&xit", &mnuFile);
  main.SetClientSize(9000, 6000);
  Form child("frmTable");
  Menu mnuEdit(child, "mnuEdit", "&Edit");
  Menu mnuEditCopy(child, "mnuEditCopy", "&Copy", &mnuEdit);
  child.SetClientSize(4500, 3000);
  main.addChild(child);
  main.Show();
  child.Show();
  for (bool childFirst : {false, true}) {
    SCOPED_TRACE(childFirst ? "the child's window made first" : "the main window made first");
    {
      QtServices renderer;
      if (childFirst)
        renderer.windowOf(child);
      FormWindow& window = renderer.windowOf(main);
      renderer.windowOf(child);
      window.show();
      QApplication::processEvents();
      EXPECT_FALSE(window.grab().isNull());
      renderer.closeWindows();
    }
    for (Event<>* changed : {&main.modelChanged, &child.modelChanged, &mnuFile.modelChanged, &mnuFileExit.modelChanged,
                             &mnuEdit.modelChanged, &mnuEditCopy.modelChanged})
      EXPECT_FALSE(changed->connected());
  }
  child.SetCaption("Sources");
  child.Unload();
  main.Unload();
  EXPECT_FALSE(main.Loaded());
}

TEST(RendererImageTest, AnImageShowsItsPicturesGlyph) {
  QtServices services;
  ServicesScope scope(services);
  Form form("frmImage");
  form.SetClientSize(1200, 1200);
  Image icon(form, "imgIcon");
  icon.Move(120, 120, 480, 480);
  form.Show();
  QApplication::processEvents();
  FormWindow& window = services.windowOf(form);
  auto* view = window.findChild<QWidget*>("imgIcon");
  ASSERT_NE(view, nullptr);
  const QPoint centre = view->mapTo(&window, QPoint(view->width() / 2, view->height() / 4 + 2));
  const QColor blank = window.grab().toImage().pixelColor(centre);
  icon.SetPicture("Information");
  QApplication::processEvents();
  const QColor drawn = window.grab().toImage().pixelColor(centre);
  EXPECT_NE(drawn, blank);
  EXPECT_GT(drawn.blue(), drawn.red());  // the information glyph is blue
}

// A frame's caption is drawn once, a little inside its border, with the form's colours and
// with colours of its own (drawn through a style sheet): its dark pixels along the caption's
// band span no more than the caption's own width.
TEST(RendererFrameTest, AFramesCaptionIsDrawnOnceWhateverItsColours) {
  QtServices services;
  ServicesScope scope(services);
  struct Case {
    const char* what;
    int back, fore;
  };
  const Case cases[] = {{"the form's colours", -1, -1}, {"colours of its own", 0xFFFFFF, 0x000000}};
  for (const Case& c : cases) {
    Form form("frmFrame");
    form.SetClientSize(6000, 3000);
    Frame frame(form, "fraServers");
    frame.Move(240, 240, 5000, 2000);
    frame.SetCaption("TKS Servers");
    if (c.back >= 0) {
      frame.SetBackColor(c.back);
      frame.SetForeColor(c.fore);
    }
    form.Show();
    QApplication::processEvents();
    FormWindow& window = services.windowOf(form);
    auto* view = window.findChild<QWidget*>("fraServers");
    ASSERT_NE(view, nullptr) << c.what;
    const QImage image = view->grab().toImage();
    const QFontMetrics metrics(view->font());
    int first = image.width(), last = -1;
    for (int y = 0; y < std::min(image.height(), metrics.height() + 2); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).lightness() < 80) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    ASSERT_GE(last, first) << c.what << ": no caption drawn";
    EXPECT_LE(last - first + 1, metrics.horizontalAdvance("TKS Servers") + 1) << c.what << ": the caption twice";
    EXPECT_GE(first, metrics.averageCharWidth()) << c.what << ": the caption stands inside the border";
    form.Unload();
  }
}

// A light frame caption on a darker frame colour that stands out from it by less than 7:1
// (olive on navy, 6:1) is drawn bold, so that its strokes reach their colour; a black one on
// white or on a panel's grey (5:1: dark strokes blend towards black) keeps the form's font. Both stay one caption, inside the border.
TEST(RendererFrameTest, AFaintCaptionColourIsDrawnBoldAndAStrongOneAsItIs) {
  QtServices services;
  ServicesScope scope(services);
  struct Case {
    int back, fore;
    bool bold;
  };
  for (const Case& c :
       {Case{0xC00000, 0x00C0C0, true}, Case{0xFFFFFF, 0x000000, false}, Case{0x808080, 0x000000, false}}) {
    SCOPED_TRACE(std::to_string(c.fore) + " on " + std::to_string(c.back));
    Form form("frmFrame");
    form.SetClientSize(6000, 3000);
    Frame frame(form, "fraServers");
    frame.Move(240, 240, 5000, 2000);
    frame.SetCaption("TKS Servers");
    frame.SetBackColor(c.back);
    frame.SetForeColor(c.fore);
    form.Show();
    QApplication::processEvents();
    auto* view = services.windowOf(form).findChild<QWidget*>("fraServers");
    ASSERT_NE(view, nullptr);
    const QImage image = view->grab().toImage();
    const QColor fore(c.fore & 0xFF, (c.fore >> 8) & 0xFF, (c.fore >> 16) & 0xFF);
    const QColor back(c.back & 0xFF, (c.back >> 8) & 0xFF, (c.back >> 16) & 0xFF);
    QFont boldFont = view->font();
    boldFont.setBold(true);
    const int plain = QFontMetrics(view->font()).horizontalAdvance("TKS Servers");
    const int bold = QFontMetrics(boldFont).horizontalAdvance("TKS Servers");
    int first = image.width(), last = -1, full = 0;
    for (int y = 0; y < std::min(image.height(), QFontMetrics(boldFont).height() + 2); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor p = image.pixelColor(x, y);
        const int toFore = std::abs(p.red() - fore.red()) + std::abs(p.green() - fore.green()) +
                           std::abs(p.blue() - fore.blue());
        const int toBack = std::abs(p.red() - back.red()) + std::abs(p.green() - back.green()) +
                           std::abs(p.blue() - back.blue());
        if (toFore < toBack) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
        full += toFore < 60;
      }
    ASSERT_GE(last, first) << "no caption drawn";
    if (c.bold) {
      EXPECT_GT(full, 20) << "strokes that reach the caption's colour";
      EXPECT_GT(last - first + 1, plain) << "a bold caption";
      EXPECT_LE(last - first + 1, bold + 1) << "the caption twice";
    } else {
      EXPECT_LE(last - first + 1, plain + 1) << "the form's font";
    }
    form.Unload();
  }
}

// Buttons of one row keep one font when the caption of one changes colour while the form
// shows (a style sheet set then would give it the application's font).
TEST(RendererFontTest, AButtonsColourChangeKeepsTheFontOfItsRow) {
  QtServices services;
  ServicesScope scope(services);
  Form form("frmRow");
  form.SetClientSize(6000, 1200);
  CommandButton first(form, "cmdFirst"), second(form, "cmdSecond"), third(form, "cmdThird");
  first.Move(120, 120, 1380, 480);
  second.Move(1560, 120, 1380, 480);
  third.Move(3000, 120, 1380, 480);
  first.SetCaption("CAMERAS");
  second.SetCaption("TRANSMIT");
  third.SetCaption("TEST");
  for (CommandButton* b : {&first, &second, &third}) b->SetForeColor(0);
  form.Show();
  QApplication::processEvents();
  second.SetForeColor(0x00FFFF);  // yellow: the selected one
  third.SetForeColor(0x00FF00);
  QApplication::processEvents();
  FormWindow& window = services.windowOf(form);
  std::vector<double> sizes;
  for (const char* name : {"cmdFirst", "cmdSecond", "cmdThird"}) {
    auto* view = window.findChild<QWidget*>(name);
    ASSERT_NE(view, nullptr) << name;
    sizes.push_back(view->font().pointSizeF());
  }
  EXPECT_EQ(sizes, std::vector<double>(3, sizes.front()));
  EXPECT_EQ(sizes.front(), window.findChild<QWidget*>("cmdFirst")->parentWidget()->font().pointSizeF())
      << "the form's font";
  form.Unload();
}

// A toolbar of image buttons without captions shows their tool tips beside the images while
// they fit its width and the images alone when they do not, every button on the bar (none
// behind an overflow mark); a toolbar with captions keeps them.
TEST(RendererToolbarTest, EveryButtonStaysOnTheBarWhateverItsWidth) {
  QtServices services;
  ServicesScope scope(services);
  struct Case {
    int width;  // twips
    bool captions;
    Qt::ToolButtonStyle style;
  };
  for (const Case& c : {Case{24000, false, Qt::ToolButtonTextBesideIcon}, Case{6000, false, Qt::ToolButtonIconOnly},
                        Case{6000, true, Qt::ToolButtonTextBesideIcon}}) {
    SCOPED_TRACE(std::to_string(c.width) + (c.captions ? " with captions" : ""));
    Form form("frmBar");
    form.SetClientSize(c.width, 1500);
    Toolbar bar(form, "tbBar");
    bar.Move(0, 0, c.width, 840);
    for (const char* key : {"New", "Open", "Save", "InputMapping", "InputRemap", "OutputRemap", "Print", "About"})
      bar.AddButton(key, key, std::string(key) + " window");
    if (c.captions)
      bar.SetButtonCaption("New", "New");
    form.Show();
    QApplication::processEvents();
    auto* view = services.windowOf(form).findChild<QToolBar*>("tbBar");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toolButtonStyle(), c.style);
    if (c.captions)
      continue;
    for (QAction* action : view->actions()) {
      QWidget* button = view->widgetForAction(action);
      ASSERT_NE(button, nullptr) << action->toolTip().toStdString();
      EXPECT_TRUE(button->isVisible()) << action->toolTip().toStdString();
      EXPECT_LE(button->geometry().right(), view->width()) << action->toolTip().toStdString();
    }
    form.Unload();
  }
}

// A caption in a colour that stands out little from the button's face (yellow, green) is
// drawn in that colour on a dark plate round its text, at the panels' small font as at a
// larger one: between and inside its letters no pixel shows the light face. A black caption
// is drawn as it is, on the face.
TEST(RendererFontTest, ALightCaptionOnALightFaceStandsOnADarkPlate) {
  QtServices services;
  ServicesScope scope(services);
  struct Case {
    int fore;
    int points;  // 0: the form's font
    bool plate;
    const char* shot;
  };
  for (const Case& c : {Case{0x00FFFF, 7, true, "caption-yellow-7pt"}, Case{0x00FF00, 7, true, "caption-green-7pt"},
                        Case{0x00FFFF, 12, true, "caption-yellow-12pt"}, Case{0x00FFFF, 0, true, nullptr},
                        Case{0x000000, 7, false, "caption-black-7pt"}}) {
    SCOPED_TRACE(std::to_string(c.fore) + " at " + std::to_string(c.points));
    Form form("frmCaption");
    form.SetClientSize(3000, 1200);
    CommandButton button(form, "cmdCaption");
    button.Move(120, 120, 2400, 900);
    button.SetCaption("Destination");
    if (c.points > 0)
      button.SetFontSize(c.points);
    button.SetForeColor(c.fore);
    form.Show();
    QApplication::processEvents();
    auto* view = services.windowOf(form).findChild<QWidget*>("cmdCaption");
    ASSERT_NE(view, nullptr);
    const QImage image = view->grab().toImage();
    if (c.shot)
      testing::screenshot(services.windowOf(form), form, c.shot);
    const QColor fore(c.fore & 0xFF, (c.fore >> 8) & 0xFF, (c.fore >> 16) & 0xFF);
    const QColor face = view->palette().color(QPalette::Button);
    const auto distance = [](const QColor& a, const QColor& b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const auto near = [&](const QColor& a, const QColor& b) { return distance(a, b) < 60; };
    // A letter's pixel: nearer the caption's colour than the face and than black (its edges
    // are blended into what stands behind it).
    const auto letter = [&](const QColor& p) {
      return distance(p, fore) < distance(p, face) && (c.fore == 0 || distance(p, fore) < distance(p, Qt::black));
    };
    // The caption's pixels and the box round them, inside the button's border.
    QRect letters;
    for (int y = 3; y < image.height() - 3; ++y)
      for (int x = 3; x < image.width() - 3; ++x)
        if (letter(image.pixelColor(x, y)))
          letters |= QRect(x, y, 1, 1);
    ASSERT_FALSE(letters.isEmpty()) << "the caption keeps its colour";
    EXPECT_GT(letters.width(), letters.height()) << "a caption, not a spot";
    int faceInside = 0, darkInside = 0;
    for (int y = letters.top(); y <= letters.bottom(); ++y)
      for (int x = letters.left(); x <= letters.right(); ++x) {
        faceInside += near(image.pixelColor(x, y), face);
        darkInside += image.pixelColor(x, y).lightness() < 40;
      }
    if (c.plate) {
      EXPECT_EQ(faceInside, 0) << "the face shows between the letters";
      EXPECT_GT(darkInside, 0);
    } else {
      EXPECT_GT(faceInside, 0) << "a black caption stands on the face";
    }
    form.Unload();
  }
}

}  // namespace
}  // namespace platform::ui::qt
