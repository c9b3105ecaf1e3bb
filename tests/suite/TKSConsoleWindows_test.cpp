// The console's windows drawn offscreen against a real suite server: pictures into
// build/screenshots and the main window's widget tree against a golden file.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/com/common/Delivery.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/lib/clientkit/ControlHost.h"
#include "suite/programs/TKSConsole/ConsoleWindows.h"
#include "suite/programs/TKSConsole/frmProcesses.h"
#include "tests/suite/ConsoleFixture.h"

namespace suite::console {
namespace {

using namespace suite::console::testing;
using platform::ui::qt::testing::expectDump;
using platform::ui::qt::testing::screenshot;

class ConsoleWindows : public ConsoleRoot {
 protected:
  void SetUp() override {
    ConsoleRoot::SetUp();
    // An active set, so that connecting asks nothing.
    platform::registry::SettingsStore store;
    store.setText(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Active Set", "", "STUDIO A");
    settings();
    platform::com::setDelivery(&delivery_);
  }
  void TearDown() override {
    platform::com::setDelivery(nullptr);
    ConsoleRoot::TearDown();
  }
  QColor pixelOf(const QImage& image, const platform::ui::Control& c, int dx = 4, int dy = 4) {
    // The control's place on the window, from its containers' places (twips, 15 to a pixel).
    int x = 0, y = 0;
    for (const platform::ui::Control* at = &c; at; at = at->Container()) x += at->Left(), y += at->Top();
    const int menu = platform::ui::Form::kMenuBar / 15;
    return QColor(image.pixel(x / 15 + dx, y / 15 + dy + menu));
  }

  platform::ui::qt::QtServices services_;
  platform::ui::ServicesScope scope_{services_};
  clientkit::LoopDelivery delivery_{services_.loop()};
};

TEST_F(ConsoleWindows, MainWindowServersPageConnectedAndApplicationsPage) {
  Console console;
  PrepareConsole(console);
  frmMain main(console, {});
  main.Load();
  main.tmrTimer.SetEnabled(false);
  main.Show();
  QApplication::processEvents();
  expectDump(services_.windowOf(main), std::string(CORVANE_SOURCE_TESTS) + "/golden/frmMain.dump");

  main.cmdServerTKSHost_Click();
  ASSERT_TRUE(main.functBindServers());
  QApplication::processEvents();
  auto servers = screenshot(services_.windowOf(main), main, "frmMain-servers");
  // A running row's panel is green; a row not started is black.
  EXPECT_EQ(main.serverCells[3]->panel.Caption(), "LOCAL");
  EXPECT_EQ(pixelOf(servers, main.serverCells[3]->panel, 3, 3), QColor(0, 255, 0));
  EXPECT_EQ(pixelOf(servers, main.serverCells[0]->panel, 3, 3), QColor(0, 0, 0));
  // Below the cells, in the place of the fifth row, whose cells have no server, the line that
  // says what LOCAL means.
  EXPECT_TRUE(main.lblServerStates.Visible());
  for (int row = 16; row < 20; ++row) EXPECT_FALSE(main.serverCells[row]->split.Visible()) << row;

  main.tlbToolBar.clickButton("keyTKSApplications");
  QApplication::processEvents();
  auto applications = screenshot(services_.windowOf(main), main, "frmMain-applications");
  EXPECT_EQ(main.applicationCells[2]->panel.Caption(), "[Ready]");
  // The themed frame of the page: theme 0's colour 4.
  EXPECT_EQ(pixelOf(applications, main.fraApplications, 300, 12), QColor(0, 0, 192));
  main.Unload();
}

TEST_F(ConsoleWindows, SmallWindows) {
  Console console;
  PrepareConsole(console);
  startClient("JournalViewer");
  {
    frmProcesses processes(console);
    processes.Show();
    QApplication::processEvents();
    ASSERT_TRUE(processes.Loaded());
    EXPECT_EQ(processes.lstApplications.List(0), "Log Viewer");
    auto image = screenshot(services_.windowOf(processes), processes, "frmProcesses");
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 0, 128));  // navy
    processes.cmdAccept.click();
  }
  {
    frmSplash splash("6.8.0-49-generic");
    splash.Show();
    QApplication::processEvents();
    auto image = screenshot(services_.windowOf(splash), splash, "frmSplash");
    EXPECT_EQ(pixelOf(image, splash.imgLogo, 6, 6), QColor(0, 0, 128));
    splash.Unload();
  }
  {
    frmAutoStartSettings settings(console.tables);
    settings.Show();
    QApplication::processEvents();
    screenshot(services_.windowOf(settings), settings, "frmAutoStartSettings");
    settings.cmdCancel.click();
  }
  {
    frmMessage message;
    message.Load();
    message.lblMessage.SetCaption("Updating Corvane Set");
    message.SetCaption("Message from TKS Server");
    message.Show();
    QApplication::processEvents();
    auto image = screenshot(services_.windowOf(message), message, "frmMessage");
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 128, 128));  // teal
    message.Unload();
  }
}

}  // namespace
}  // namespace suite::console
