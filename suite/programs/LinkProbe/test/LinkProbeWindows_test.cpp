// LinkProbe's windows drawn offscreen into build/screenshots, over the tables that play the
// servers: the main frame with a live log window (an update made, nothing routed on the
// second output: INVALID in red), the new-log dialog and the three selection dialogs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QToolBar>

#include <set>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/LinkProbe/App.h"
#include "suite/programs/LinkProbe/Strings.h"
#include "suite/programs/LinkProbe/Windows.h"
#include "suite/programs/LinkProbe/test/TableServers.h"

namespace linkprobe {
namespace {

namespace ui = platform::ui;
using platform::ui::qt::testing::screenshot;

bool HasRed(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return true;
    }
  return false;
}

class LinkProbeWindows : public ::testing::Test {
 protected:
  LinkProbeWindows() {
    servers.slot = &slot;
    servers.board[{0, 10}] = {7, 1, 0};
    servers.routed[{0, 0}] = 12;
  }
  // Answers the selection dialog that `choose` opens with row `row`, through scripted
  // dialogs; the windows stay on the Qt renderer.
  void chooseRow(CLpuView& view, int col, int row) {
    ui::ScriptedUi scripted;
    ui::ServicesScope inner(scripted);
    scripted.expectForm("SelectDialog",
                        [row](ui::ModalForm& f) { dynamic_cast<SelectDialog&>(f).grid.dblClickCell(row, 0); });
    view.ChooseCell(col);
  }
  platform::registry::testing::TempRoot root_;
  platform::ui::qt::QtServices services_;
  platform::ui::ServicesScope scope_{services_};
  testing::TableServers servers;
  ReplySlot slot;
  CLinkProbeApp app{servers, slot};
};

TEST_F(LinkProbeWindows, TheMainFrameWithALiveLogWindow) {
  ASSERT_TRUE(app.Start());
  app.frame.Show();
  auto* v = app.OpenLogWindow("", "", 0);
  chooseRow(*v, 0, 1);  // OUT1
  chooseRow(*v, 1, 1);  // VIDEO: input 12 is routed
  v->updateButton.click();
  ASSERT_EQ(v->report.events.size(), 1u);
  chooseRow(*v, 0, 2);  // OUT2: nothing routed, the input cell says INVALID
  ASSERT_EQ(v->strip.TextMatrix(1, 2), "INVALID");
  QApplication::processEvents();
  const auto image = screenshot(services_.windowOf(app.frame), app.frame, "linkprobe-main");
  EXPECT_TRUE(HasRed(image)) << "the red of the INVALID cell";
  v->timer.SetEnabled(false);
  app.SetChangeShutdown();
}

// Each toolbar button says what it does beside its picture, and the toolbar as drawn shows
// every button with its caption: the three tables' buttons are no longer told apart by
// initials alone.
TEST_F(LinkProbeWindows, TheToolbarsButtonsSayWhatTheyDo) {
  ASSERT_TRUE(app.Start());
  std::set<std::string> captions;
  int buttons = 0;
  for (const auto& b : app.frame.toolbar.buttons()) {
    if (b.key.empty())
      continue;
    ++buttons;
    EXPECT_FALSE(b.caption.empty()) << b.key;
    captions.insert(b.caption);
  }
  EXPECT_EQ(captions.size(), static_cast<std::size_t>(buttons)) << "two buttons share a caption";
  EXPECT_TRUE(captions.count("Input Mapping") && captions.count("Input Remap") && captions.count("Output Remap"));
  app.frame.Show();
  QApplication::processEvents();
  auto& window = services_.windowOf(app.frame);
  auto* bar = window.findChild<QToolBar*>("toolbar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  std::set<std::string> shown;
  for (QAction* action : bar->actions())
    if (!action->isSeparator() && action->isVisible())
      shown.insert(action->text().toStdString());
  EXPECT_EQ(shown, captions);
  EXPECT_LE(bar->sizeHint().width(), bar->width()) << "the last buttons would hide behind the overflow mark";
  screenshot(window, app.frame, "linkprobe-toolbar");
  app.SetChangeShutdown();
}

TEST_F(LinkProbeWindows, TheNewLogAndSelectionDialogs) {
  ASSERT_TRUE(app.Start());
  CNewLogDlg newLog(app);
  newLog.Fill();
  newLog.Show();
  QApplication::processEvents();
  screenshot(services_.windowOf(newLog), newLog, "linkprobe-newlog");
  newLog.Unload();
  CLogNameDlg name("/opt/corvane/BIN/logdata/", "LPU-2A_1219174500.LOG");
  name.Show();
  QApplication::processEvents();
  screenshot(services_.windowOf(name), name, "linkprobe-logname");
  name.Unload();
  {
    // The start-up error of a PC without an active set, as it opens: the message and both
    // buttons whole.
    const auto report = FormatError(7017, static_cast<std::int32_t>(0x80004005), "No active set", nullptr, 0);
    CErrorDlg start(report.message, report.detail);
    start.Show();
    QApplication::processEvents();
    const auto image = screenshot(services_.windowOf(start), start, "linkprobe-no-active-set");
    EXPECT_EQ(start.message.Caption(), "Unable to determine the active set.");
    EXPECT_LE(start.ok.Top() + start.ok.Height(), start.ScaleHeight()) << "OK is cut off";
    EXPECT_LE(start.message.Left() + start.message.Width(), start.ScaleWidth());
    EXPECT_FALSE(start.detail.Visible()) << "no part of the detail box below the buttons";
    EXPECT_FALSE(start.detailShown());
    start.Unload();
  }
  {
    // A server that could not be reached: the detail ends with which one and the remedy.
    const auto report = FormatError(7505, static_cast<std::int32_t>(0x80040154),
                                    "Error creating a CommandDeckServer component", nullptr, 0);
    CErrorDlg unreached(report.message,
                        report.detail +
                            "\r\nThe CommandDeck server (commanddeckserver) could not be reached (class "
                            "{DA956622-9E61-11D1-BF71-0060083188E7} is not in the class table).\r\nRegister the "
                            "suite's servers in the installation /opt/corvane with scripts/suite-install, then start "
                            "LinkProbe again.");
    unreached.Show();
    unreached.detailButton.click();
    QApplication::processEvents();
    screenshot(services_.windowOf(unreached), unreached, "linkprobe-server-unreached");
    EXPECT_LE(unreached.ok.Top() + unreached.ok.Height(), unreached.ScaleHeight()) << "OK is cut off";
    EXPECT_LE(unreached.detail.Top() + unreached.detail.Height(), unreached.ScaleHeight()) << "the detail is cut off";
    unreached.Unload();
  }
  CErrorDlg error("Error occurred when reading the Router Status Server.",
                  "Error Code: (0x80004005)\r\nDCOM Error Msg: loglevel < numlevels");
  error.Show();
  error.detailButton.click();
  QApplication::processEvents();
  screenshot(services_.windowOf(error), error, "linkprobe-error");
  error.Unload();
  const struct {
    const char* name;
    std::string caption;
    SelectDialog::Kind kind;
    std::vector<std::vector<std::string>> rows;
  } dialogs[] = {{"linkprobe-output",
                  "Output Select - OUTSET1",
                  SelectDialog::Kind::Output,
                  {{"MON", "1", "O1", "OUT1"}, {"MON", "2", "O2", "OUT2"}, {"MON", "3", "O3", "OUT3"}}},
                 {"linkprobe-level",
                  "Level Select - LEVSET1",
                  SelectDialog::Kind::Level,
                  {{"VID", "MAIN", "VIDEO"}, {"AUD", "MAIN", "AUDIO"}}},
                 {"linkprobe-input",
                  "Select Input - INSET1",
                  SelectDialog::Kind::Input,
                  {{"VTR", "1", "V1", "VTR1"}, {"CAMS", "1", "C12", "CAM12"}, {"CAMS", "2", "C13", "CAM13"}}}};
  for (const auto& d : dialogs) {
    SelectDialog dialog(d.caption, d.kind, d.rows);
    dialog.Show();
    QApplication::processEvents();
    screenshot(services_.windowOf(dialog), dialog, d.name);
    dialog.Unload();
  }
}

TEST_F(LinkProbeWindows, TheInputMappingWindowAfterASearch) {
  servers.inputs = {{"CAM1", {{0, 4}}}, {"CAM3", {{0, 8}}}};
  servers.outputNames = {"OUT1", "OUT2", "OUT3"};
  servers.routed[{2, 0}] = 1;
  servers.routed[{0, 2}] = 1;
  ASSERT_TRUE(app.Start());
  CInputMappingDlg dialog(app);
  dialog.Show();
  dialog.choice.clickCell(1, 0);
  dialog.choice.pickListItem(0);
  dialog.choice.clickCell(1, 1);
  dialog.choice.pickListItem(0);
  dialog.choice.clickCell(1, 2);
  dialog.choice.pickListItem(1);
  dialog.Update();
  ASSERT_EQ(dialog.RowCount(), 2);
  QApplication::processEvents();
  screenshot(services_.windowOf(dialog), dialog, "linkprobe-mapping");
  dialog.Unload();
  // The search's progress window, part of the way through.
  CSearchProgressDlg progress(10);
  progress.SetText(LoadString(5021));
  progress.SetIcon(CSearchProgressDlg::kProgramIcon);
  progress.Step(4);
  progress.Show();
  QApplication::processEvents();
  screenshot(services_.windowOf(progress), progress, "linkprobe-progress");
  progress.Unload();
}

TEST_F(LinkProbeWindows, TheRemapTableWindows) {
  const std::string table = "CONFIGCRC(65535)\nx,y,MAIN,VIDEO,0,5,7,21,0,z\nx,y,TIE,VIDEO,0,3,3,40,0,z\n";
  app.openRemapTable = [&](const std::string&) {
    auto at = std::make_shared<std::size_t>(0);
    return RemapTableFile{0, [&table, at](std::string& line) {
                            if (*at >= table.size())
                              return false;
                            const auto end = table.find('\n', *at) + 1;
                            line = table.substr(*at, end - *at);
                            *at = end;
                            return true;
                          }};
  };
  for (bool output : {false, true}) {
    CRemapTableDlg dialog(app, output);
    dialog.Load();
    dialog.Show();
    QApplication::processEvents();
    screenshot(services_.windowOf(dialog), dialog, output ? "linkprobe-remap-output" : "linkprobe-remap-input");
    // Escape closes the window from its grid, as Alt+C does.
    auto* grid = services_.windowOf(dialog).findChild<QAbstractItemView*>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(dialog.Visible()) << (output ? "output" : "input") << " remap table";
    dialog.Unload();
  }
}

}  // namespace
}  // namespace linkprobe
