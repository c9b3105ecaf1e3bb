#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "Orin/Application/lifecycle/frmChooseSet.h"
#include "Orin/Application/lifecycle/frmProgress.h"
#include "Orin/Application/lifecycle/test/ShellFixture.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/frmSplash.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/router/frmSelectSwitcherIO.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::editor {
namespace {

namespace fs = std::filesystem;
using platform::ui::qt::testing::screenshot;

// The shell's windows drawn offscreen: the main window with a set open, the
// chooser saving, the progress window with its messages, the splash and About.
class ShellWindowsTest : public testing::ShellFixture {
 protected:
  ShellWindowsTest() : scope_(qt_) { qt_.setUnattended(true); }
  ~ShellWindowsTest() override { main_.reset(); }  // its timer runs on the Qt loop
  QWidget& draw(platform::ui::Form& form) {
    form.Show();
    QApplication::processEvents();
    return qt_.windowOf(form);
  }
  // The main window loaded as after a clean run that last had the sample set STUDIO open.
  frmMain& loadStudio() {
    addStudio();
    setSetting("FileList", "1MRU", "STUDIO");
    setSetting("FileList", "LastOpenedConfig", "STUDIO");
    setSetting("ExecutionFlags", "TerminatedSuccessfully", "True");
    return load();
  }
  // Opens each table window of the open set in turn (a multi-table's first table), hands its
  // view to `each`, and closes it; the count of windows `each` left counted. Ends at a fatal
  // failure, as a loop of its own would.
  template <typename Each>
  int forEachTableWindow(frmMain& main, Each each) {
    auto document = docs().CurrDoc();
    int checked = 0;
    for (int32_t type = orin::model::TABLE_FIRSTSINGLETON; type <= orin::model::TABLE_LASTMULTITABLE; ++type) {
      if (TableManager::ViewClassName(type).empty() || !views::ViewCatalog::Find(type))
        continue;
      std::string instance;
      if (orin::model::IsMultiTableType(type)) {
        const auto names = document->TableNames(type).value_or(std::vector<std::string>{});
        if (names.empty())
          continue;
        instance = names.front();
      }
      SCOPED_TRACE(orin::model::Global::TableTypeString(type) + ":" + instance);
      main.TableManager().Display(type, instance);
      QApplication::processEvents();
      auto engine = main.TableManager().TableViews().back().second->BaseView();
      EXPECT_TRUE(engine && engine->FlexGrid && engine->Form);
      if (!engine || !engine->FlexGrid || !engine->Form)
        return checked;
      bool counted = true;
      each(type, engine.get(), counted);
      if (HasFatalFailure())
        return checked;
      checked += counted ? 1 : 0;
      engine->Form->Unload();
      QApplication::processEvents();
    }
    return checked;
  }
  platform::ui::qt::QtServices qt_;
  platform::ui::ServicesScope scope_;
};

TEST_F(ShellWindowsTest, TheMainWindowWithASetOpenAndItsMenus) {
  frmMain& main = loadStudio();
  ASSERT_EQ(docs().CurrInfo()->Name, "STUDIO");
  main.OnCommandStatusChange(UserCommand::PRINT, true);
  main.sbStatusBar.SetSimpleText("STUDIO opened");
  QWidget& window = draw(main);
  screenshot(window, main, "frmMain");
  // Every menu item with its caption, shortcut and state, indented under its menu.
  std::string menus;
  std::function<void(platform::ui::Menu*, int)> walk = [&](platform::ui::Menu* m, int depth) {
    menus += std::string(2 * depth, ' ') + m->Name() + " \"" + m->Caption() + "\"" +
             (m->shortcutText().empty() ? "" : " " + m->shortcutText()) + (m->Visible() ? "" : " hidden") +
             (m->Enabled() ? "" : " disabled") + "\n";
    for (auto* item : m->items()) walk(item, depth + 1);
  };
  for (platform::ui::Menu* m : main.menus()) walk(m, 0);
  const std::string path = std::string(CORVANE_EDITOR_TEST_DIR) + "/golden/frmMain.menus";
  if (std::getenv("CORVANE_UPDATE_GOLDEN"))
    std::ofstream(path, std::ios::binary) << menus;
  std::ifstream in(path, std::ios::binary);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(menus, golden.str());
}

// Table windows opened in the main window: each in a frame titled with its table (and set),
// the main window big enough for a table's window.
TEST_F(ShellWindowsTest, TableWindowsHaveTitledFramesInAMainWindowThatHoldsThem) {
  views::ViewCatalog::Install();
  frmMain& main = loadStudio();
  ASSERT_EQ(docs().CurrInfo()->Name, "STUDIO");
  QWidget& window = draw(main);
  main.TableManager().Display(orin::model::TABLE_NETWORKDESCRIPTION, "");
  main.TableManager().Display(orin::model::TABLE_SWITCHERINPUT, "MCR");
  QApplication::processEvents();
  auto frames = window.findChildren<QMdiSubWindow*>();
  auto* toolbar = window.findChild<QWidget*>("tbToolBar");
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(frames.size(), 2);
  std::vector<std::string> titles;
  for (auto* frame : frames) {
    titles.push_back(frame->windowTitle().toStdString());
    // A title bar: the frame is taller than the window it holds.
    EXPECT_GT(frame->height(), frame->widget()->height() + 10) << titles.back();
    EXPECT_FALSE(frame->windowFlags() & Qt::FramelessWindowHint) << titles.back();
    // The main window's work area holds the whole table window, its title bar below the toolbar.
    EXPECT_GE(frame->parentWidget()->width(), frame->width()) << titles.back();
    EXPECT_GE(frame->parentWidget()->height(), frame->height()) << titles.back();
    EXPECT_GE(frame->mapTo(&window, QPoint(0, 0)).y(), toolbar->mapTo(&window, QPoint(0, toolbar->height())).y())
        << titles.back();
  }
  // A table window in its first size fits the work area of a window in its first size.
  EXPECT_GE(frames[0]->parentWidget()->width(), 11235 / 15 + 10);
  EXPECT_GE(frames[0]->parentWidget()->height(), 5955 / 15 + 30);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Network Description", "Switcher Input - MCR"}));
  screenshot(window, main, "frmMain-tables");
}

// The frames of the main window's work area, each wholly inside it; their titles.
std::vector<std::string> FramesInside(QWidget& window) {
  std::vector<std::string> titles;
  for (auto* frame : window.findChildren<QMdiSubWindow*>()) {
    if (!frame->isVisible())
      continue;
    titles.push_back(frame->windowTitle().toStdString());
    const QRect area = frame->parentWidget()->rect();
    EXPECT_TRUE(area.contains(frame->geometry()))
        << titles.back() << ": " << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->width()
        << "x" << frame->height() << " in " << area.width() << "x" << area.height();
  }
  return titles;
}

// Validate All Tables opens a window per table with findings, each at its own place inside
// the work area; Cascade lays them out inside it too, starting over at the corner.
TEST_F(ShellWindowsTest, ValidationWindowsAndACascadeStayInsideTheMainWindow) {
  views::ViewCatalog::Install();
  frmMain& main = loadStudio();
  modGlobal::g_bShowInvalidOM = false;
  QWidget& window = draw(main);
  main.ValidateAllTables(false);
  QApplication::processEvents();
  const auto titles = FramesInside(window);
  EXPECT_GE(titles.size(), 10u);
  std::set<std::pair<int, int>> spots;
  for (const auto& [key, view] : main.TableManager().TableViews())
    spots.insert({view->BaseView()->Form->Left(), view->BaseView()->Form->Top()});
  EXPECT_GT(spots.size(), 3u) << "the windows do not open on one spot";
  screenshot(window, main, "frmMain-validated");
  main.mnuWindowArrange_Click(platform::ui::Arrangement::Cascade);
  QApplication::processEvents();
  EXPECT_EQ(FramesInside(window).size(), titles.size());
  screenshot(window, main, "frmMain-cascade");
}

// Every table window of the sample opens with its headings' words and its cells' texts
// whole (a column no wider than the main window allows may still cut a longer text), and
// its title is its table's caption: the main window's names the set.
TEST_F(ShellWindowsTest, EveryTableWindowOfTheSampleShowsItsHeadingsAndTextsWhole) {
  views::ViewCatalog::Install();
  frmMain& main = loadStudio();
  modGlobal::g_bShowInvalidOM = false;
  QWidget& window = draw(main);
  const int checked = forEachTableWindow(main, [&](int32_t type, orin::editor::BaseView* engine, bool&) {
    EXPECT_EQ(engine->Form->Caption(), engine->Caption);
    FramesInside(window);
    auto& grid = *engine->FlexGrid;
    auto* view = qt_.windowOf(*engine->Form).findChild<platform::ui::qt::GridView*>();
    ASSERT_NE(view, nullptr);
    QFont bold = view->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics headingMetrics(bold), cellMetrics(view->font());
    const int widest = static_cast<int>(0.9 * main.ScaleWidth()) / 15 - 60;
    for (int c = 1; c < grid.Cols(); ++c) {
      const int width = grid.ColWidth(c) / 15;
      const QString heading = QString::fromStdString(grid.TextMatrix(0, c));
      for (const QString& word : heading.split(' ', Qt::SkipEmptyParts))
        EXPECT_LE(headingMetrics.horizontalAdvance(word) + 6, width) << "heading " << heading.toStdString();
      if (width >= widest)
        continue;
      for (int r = 1; r < grid.Rows(); ++r) {
        const QString text = QString::fromStdString(grid.Cell(platform::ui::cellSetting::TextDisplay, r, c));
        const int button = grid.ColComboList(c).empty() ? 0 : 220 / 15;
        EXPECT_LE(cellMetrics.horizontalAdvance(text) + 6 + button, width)
            << "cell " << r << "," << c << " " << text.toStdString();
      }
    }
    // The help box shows whole lines: its viewport ends where a line ends.
    if (auto* help = qt_.windowOf(*engine->Form).findChild<QPlainTextEdit*>("txtHelp")) {
      QTextLayout* layout = help->document()->firstBlock().layout();
      ASSERT_TRUE(layout && layout->lineCount() > 0);
      const int pitch = static_cast<int>(std::ceil(layout->lineAt(0).height()));
      const int shown = help->viewport()->height() - static_cast<int>(help->document()->documentMargin());
      EXPECT_EQ(shown % pitch, 0) << "help box " << shown << " high, lines of " << pitch;
    }
    if (type == orin::model::TABLE_NETWORKDESCRIPTION || type == orin::model::TABLE_SWITCHERINPUT ||
        type == orin::model::TABLE_MACHINECONTROL)
      screenshot(qt_.windowOf(*engine->Form), *engine->Form, "frmView-" + orin::model::Global::TableTypeString(type));
  });
  EXPECT_GT(checked, 20);
}

// A user's click on the first column of every table window of the sample set, given to the
// main window as the platform gives it, makes that cell the current one (the first columns
// are the frozen ones, drawn by a second view over the grid's left edge).
TEST_F(ShellWindowsTest, AClickOnTheFirstColumnOfEveryTableWindowMovesTheCurrentCellThere) {
  views::ViewCatalog::Install();
  frmMain& main = loadStudio();
  ASSERT_EQ(docs().CurrInfo()->Name, "STUDIO");
  modGlobal::g_bShowInvalidOM = false;  // the sample's passwords would be reported in a window of their own
  QWidget& window = draw(main);
  ASSERT_NE(window.windowHandle(), nullptr);
  const int checked = forEachTableWindow(main, [&](int32_t, orin::editor::BaseView* engine, bool& counted) {
    auto& grid = *engine->FlexGrid;
    if (grid.Rows() < 2 || grid.Cols() < 3) {
      counted = false;
      return;
    }
    auto* view = qt_.windowOf(*engine->Form).findChild<platform::ui::qt::GridView*>();
    ASSERT_NE(view, nullptr);
    grid.Select(1, grid.Cols() - 1, 1, grid.Cols() - 1);
    QApplication::processEvents();
    const QPoint at = view->viewport()->mapTo(&window, view->cellRect(1, 1).center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    if (QWidget* popup = QApplication::activePopupWidget())
      popup->close();  // a list column's list
  });
  EXPECT_GT(checked, 20);
}

TEST_F(ShellWindowsTest, TheChooserSavingAndTheProgressWindowWithMessages) {
  for (const char* name : {"STUDIO", "MCR2", "NORTH"}) addStudio(name);
  DocManager docs;
  docs.SetCurrInfo(docs.CreateDocInfo(false));
  docs.CurrInfo()->Name = "NEW1";
  frmChooseSet chooser;
  chooser.Populate(RequestType::REQUEST_SAVE, docs);
  screenshot(draw(chooser), chooser, "frmChooseSet");

  frmProgress progress;
  progress.fullName = (config() / "STUDIO").string();
  progress.IsImport = true;
  progress.Load();
  orin::model::ProcessListener listener;
  struct Quiet : Process {
    orin::model::ProcessListener* l;
    bool Execute() override { return true; }
    orin::model::ProcessListener& Listener() override { return *l; }
    std::string Title() const override { return "Open"; }
    void Cancel() override {}
    bool IsCancelled() const override { return false; }
  } quiet;
  quiet.l = &listener;
  progress.SetProcess(&quiet);
  progress.SetCaption("Open " + progress.fullName);
  listener.Progress(40, 53);
  listener.SetCurrentTask("Switcher Input");
  listener.Message("Serial Protocol: Unrecognized board \"NOBOARD\".", orin::model::Message_Error);
  listener.Message("The redundant board \"CTRLX\" has no non-redundant board.", orin::model::Message_Warning);
  listener.Message("Password table read from the common set.", orin::model::Message_Information);
  screenshot(draw(progress), progress, "frmProgress");
}

TEST_F(ShellWindowsTest, TheSplashAndAbout) {
  fs::create_directories(root_.path() / "bin");
  std::ofstream(root_.path() / "bin" / "OrinBuildDate.txt") << "2026-12-18 06:00 UTC\r\nsecond line\r\n";
  frmSplash splash;
  screenshot(draw(splash), splash, "frmSplash");
  EXPECT_EQ(splash.lblProduct.Caption().rfind("Corvane Configurator - ", 0), 0u);
  frmAbout about;
  screenshot(draw(about), about, "frmAbout");
  EXPECT_EQ(about.Caption(), "About the Corvane Configurator");
  EXPECT_EQ(about.lblBuildDate.Caption(), "2026-12-18 06:00 UTC");
}

TEST_F(ShellWindowsTest, TheSwitcherDialogWithThreeSwitchersAndItsKeys) {
  using namespace orin::model;
  auto doc = Document::Create(orin::model::fixtures::Find("switchers")->catalog());
  auto board = orin::model::fixtures::AddBoard(*doc, "RV1", NETDESC_TYPE_RV);
  for (const char* switcher : {"C", "A", "B"})
    orin::model::fixtures::AddLevel(*doc, switcher, "VIDEO", board, SWITDESC_DRIVER_BINARY);
  {
    frmSelectSwitcherIO dialog;
    dialog.Populate(doc, TABLE_SWITCHERINPUT);
    QWidget& window = draw(dialog);
    screenshot(window, dialog, "frmSelectSwitcherIO");
    // Up on the first item, given to the list's widget, wraps to the last.
    auto* list = window.findChild<QListWidget*>("List");
    ASSERT_NE(list, nullptr);
    list->setFocus();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(list, &up);
    QApplication::processEvents();
    EXPECT_EQ(dialog.List.ListIndex(), 2);
    EXPECT_EQ(list->currentRow(), 2);
  }
  int16_t shut = 0;
  doc->Shutdown(shut);
}

}  // namespace
}  // namespace orin::editor
