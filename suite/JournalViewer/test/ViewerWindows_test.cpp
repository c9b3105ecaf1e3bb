// The viewer's windows drawn offscreen: pictures into build/screenshots and a display
// window's widget tree against its golden file.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/db/Database.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/JournalViewer/Viewer.h"
#include "suite/JournalViewer/test/LogFixture.h"

namespace suite::journalviewer {
namespace {

using platform::ui::qt::testing::expectDump;
using platform::ui::qt::testing::screenshot;
namespace fs = std::filesystem;

const std::string kTestDir = CORVANE_VIEWER_TEST_DIR;

using testing::FixedSet;
using testing::Slurp;

TEST(JournalViewerQt, MainWindowWithTwoStaticDisplays) {
  platform::registry::testing::TempRoot root;
  fs::create_directories(root.path() / "BIN" / "logdata");
  const auto file = root.path() / "BIN" / "logdata" / "LogData small.mdb";
  {
    auto db = platform::db::Database::open(file);
    db.exec(Slurp(kTestDir + "/data/schema.sql"));
    db.exec(Slurp(kTestDir + "/data/small.sql"));
  }
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  Viewer::Options o;
  o.links.setLink = [] { return std::make_unique<FixedSet>(); };
  Viewer viewer(std::move(o));
  auto& main = viewer.main();
  main.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(main), main, "journalviewer-empty");

  viewer.OpenLogFile(file);
  viewer.SetupAndDisplayGrid("Router Status");
  viewer.SetupAndDisplayGrid("General Board Information");
  ASSERT_TRUE(viewer.slot(2).InUse);
  main.Arrange(platform::ui::Arrangement::Cascade);
  QApplication::processEvents();
  screenshot(services.windowOf(main), main, "journalviewer-two-displays");

  auto& display = *viewer.slot(1).Window;
  main.activate(display);
  QApplication::processEvents();
  screenshot(services.windowOf(main), main, "journalviewer-display-menus");
  // The active display window's menus take the main window's bar.
  EXPECT_EQ(main.shownMenus().front(), &display.menus.MenuFile);
  EXPECT_EQ(main.shownMenus().size(), 5u);
  // A header cell is drawn apart from the data cells below it.
  QImage grid = services.windowOf(display).grab().toImage();
  const int x = (display.Grid1.Left() + display.Grid1.ColWidth(0) / 2) / 15;
  const int header = (display.Grid1.Top() + 120) / 15 + 2, empty = (display.Grid1.Top() + 240 * 6) / 15;
  EXPECT_NE(QColor(grid.pixel(x, header)), QColor(grid.pixel(x, empty)));
  EXPECT_EQ(QColor(grid.pixel(x, empty)), QColor(Qt::white));
  expectDump(services.windowOf(display), kTestDir + "/golden/Form1.dump");
  main.unloadAll(platform::ui::unloadMode::FormCode);
}

}  // namespace
}  // namespace suite::journalviewer
