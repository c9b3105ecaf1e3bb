// The viewer's windows drawn offscreen: pictures into build/screenshots and a display
// window's widget tree against its golden file.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/db/Database.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/sys/Process.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/JournalViewer/FilterForms.h"
#include "suite/programs/JournalViewer/Viewer.h"
#include "suite/programs/JournalViewer/test/LogFixture.h"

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
  // Each display's frame shows the program's icon, here none: no pixel of the toolkit's logo.
  for (int s : {1, 2}) {
    auto* frame = services.windowOf(*viewer.slot(s).Window).parentWidget();
    ASSERT_NE(frame, nullptr);
    const QImage icon = frame->windowIcon().pixmap(16, 16).toImage();
    ASSERT_FALSE(icon.isNull()) << s;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) ASSERT_EQ(qAlpha(icon.pixel(x, y)), 0) << s << " at " << x << "," << y;
  }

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

// A status control that starts and stops and raises nothing of itself.
class QuietFeed final : public StatusFeed {
 public:
  std::int32_t Start() override { return 1; }
  void Stop(std::int32_t) override {}
};

// An active set without names: every name shows as "?".
class NoNames final : public NameSource {
 public:
  std::int16_t count(NameCacheSet::Index) override { return 0; }
  std::string name(NameCacheSet::Index, std::int16_t) override { return {}; }
  bool redundant(std::int16_t) override { return false; }
};

fs::path SmallLog(const fs::path& root) {
  fs::create_directories(root / "BIN" / "logdata");
  const auto file = root / "BIN" / "logdata" / "LogData small.mdb";
  auto db = platform::db::Database::open(file);
  db.exec(Slurp(kTestDir + "/data/schema.sql"));
  db.exec(Slurp(kTestDir + "/data/small.sql"));
  return file;
}

TEST(JournalViewerQt, LiveRouterAllEventsAndTheDialogs) {
  platform::registry::testing::TempRoot root;
  const auto file = SmallLog(root.path());
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  Viewer::Options o;
  o.links.setLink = [] { return std::make_unique<FixedSet>(); };
  o.links.feed = [](Feed, Viewer&) { return std::make_unique<QuietFeed>(); };
  o.links.names = [] { return std::make_unique<NoNames>(); };
  Viewer viewer(std::move(o));
  auto& main = viewer.main();
  main.Show();
  // A live router display after three takes (the names of an empty active set show as "?").
  viewer.SetupAndDisplayGrid("Router Status");
  for (int take = 0; take < 3; ++take)
    viewer.UpdateDynamicRouterViews(0, static_cast<std::int16_t>(take), 0, 1, 0, 0, 46000.5 + take / 86400.0);
  // A take refused for its password on an output that carries nothing, by panel 7.
  viewer.UpdateDynamicRouterViews(1, -1, 0, 1, 7, 9, 46000.5 + 3 / 86400.0);
  auto& grid = viewer.slot(1).Window->Grid1;
  ASSERT_EQ(grid.Rows(), 17);
  std::string refusal;
  for (int row = 0; row < grid.Rows(); ++row)
    for (int col = 0; col < grid.Cols(); ++col)
      if (grid.TextMatrix(row, col) == "Bad Password")
        refusal = grid.TextMatrix(row, col - 1) + "|" + grid.TextMatrix(row, col - 2);
  EXPECT_EQ(refusal, " 7| Take");
  QApplication::processEvents();
  screenshot(services.windowOf(*viewer.slot(1).Window), *viewer.slot(1).Window, "journalviewer-live-router");
  viewer.slot(1).Window->Unload();

  viewer.OpenLogFile(file);
  viewer.SetupAndDisplayGrid("All Events");
  ASSERT_TRUE(viewer.slot(1).InUse);
  QApplication::processEvents();
  screenshot(services.windowOf(*viewer.slot(1).Window), *viewer.slot(1).Window, "journalviewer-all-events");

  DateFilter filter = viewer.filter;
  filter.NoStartLimit = false;
  DateTimeFilterForm dialog(filter, {});
  dialog.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(dialog), dialog, "journalviewer-datetime-filter");
  dialog.Unload();
  DateTime date{2014, 3, 12, 0, 0, 0};
  frmcalendar calendar(date);
  calendar.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(calendar), calendar, "journalviewer-calendar");
  calendar.Unload();
  bool cancel = false;
  CancelForm progress(cancel);
  progress.Show();
  progress.Label1.SetCaption("Exporting All Events to /tmp/events.csv...");
  QApplication::processEvents();
  screenshot(services.windowOf(progress), progress, "journalviewer-cancel");
  progress.Unload();
  main.unloadAll(platform::ui::unloadMode::FormCode);
}

// The print-out of a display rendered by the Qt printer into a PDF file and read back: the
// heading on both pages, the first record's cells.
TEST(JournalViewerQt, ATwoPagePrintIsWrittenAsPdf) {
  platform::registry::testing::TempRoot root;
  const auto file = SmallLog(root.path());
  platform::ui::PrintDocument document;
  std::string caption;
  {
    platform::ui::ScriptedUi ui;
    platform::ui::ServicesScope scope(ui);
    Viewer::Options o;
    o.links.setLink = [] { return std::make_unique<FixedSet>(); };
    Viewer viewer(std::move(o));
    viewer.main().Show();
    viewer.OpenLogFile(file);
    viewer.SetupAndDisplayGrid("Router Status");
    ASSERT_TRUE(viewer.slot(1).InUse);
    // Five lines a page: three records on each, so the three shown takes fill page 1 and
    // the fourth record (flags 0 shows nowhere) is left; a page of two records per page.
    viewer.printMetrics.lineHeight = 200;
    viewer.printMetrics.innerHeight = 720 + 7 * 200 - 199;
    auto& w = *viewer.slot(1).Window;
    caption = w.Caption();
    ui.expectPrinterDialog(platform::ui::PrinterDialog{}).expectMessageBox("Print Report?", platform::ui::Answer::Ok);
    w.FilePrint();
    for (int i = 0; i < 100 && viewer.PrintRunning; ++i) ui.loop().advance(10);
    ASSERT_EQ(ui.printed().size(), 1u);
    document = ui.printed()[0];
    viewer.main().unloadAll(platform::ui::unloadMode::FormCode);
  }
  ASSERT_EQ(document.pages.size(), 2u);
  const auto pdf = root.path() / "print.pdf";
  platform::ui::qt::QtServices services;
  document.outputFile = pdf.string();
  services.print(document);
  ASSERT_TRUE(fs::exists(pdf));
  if (const char* binary = std::getenv("CORVANE_BINARY_DIR")) {
    fs::create_directories(fs::path(binary) / "screenshots");
    fs::copy_file(pdf, fs::path(binary) / "screenshots" / "journalviewer-print.pdf",
                  fs::copy_options::overwrite_existing);
  }
  const auto text = root.path() / "print.txt";
  auto p = platform::sys::Process::start("/usr/bin/pdftotext", {"-layout", pdf.string(), text.string()}, {});
  ASSERT_EQ(p.wait().code, 0);
  const auto pages = Slurp(text);
  // The heading line on both pages (the reader keeps the words, not the blanks between them).
  const auto first = pages.find(caption), second = pages.find(caption, first + 1);
  ASSERT_NE(second, std::string::npos) << pages;
  EXPECT_NE(pages.find("page 1", first), std::string::npos) << pages;
  EXPECT_NE(pages.find("page 2", second), std::string::npos) << pages;
  EXPECT_NE(pages.find("12Mar14 07:15:03"), std::string::npos);
  EXPECT_NE(pages.find("VTR1"), std::string::npos);
  EXPECT_NE(pages.find("CAM2"), std::string::npos);
}

}  // namespace
}  // namespace suite::journalviewer
