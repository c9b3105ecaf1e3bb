// The viewer headless: start-up and exit, static displays of real log database files,
// paging, sorting, copying and the menus, answered through the scripted user interface.
#include "suite/programs/JournalViewer/Viewer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/com/activation/Presence.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/sys/Process.h"
#include "platform/ui/Keys.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/JournalViewer/FilterForms.h"
#include "suite/programs/JournalViewer/test/LogFixture.h"

namespace suite::journalviewer {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;
using platform::ui::FileDialog;

using testing::Slurp;

// The control-center server as one host sees it: whether a set is active and changing,
// and the calls the viewer made.
struct DeckState {
  bool active = true, changing = false, failReady = false;
  std::vector<std::string> calls;
  SetLink* link = nullptr;
};

class DeckStandIn final : public SetLink {
 public:
  explicit DeckStandIn(DeckState& s) : s_(s) { s_.link = this; }
  ~DeckStandIn() override { s_.link = nullptr; }
  bool ActiveSetExists() override { return s_.active; }
  bool IsSetChanging() override { return s_.changing; }
  std::int32_t StartNotify(const std::string& d) override {
    s_.calls.push_back("StartNotify " + d);
    return 7;
  }
  void StopNotify(std::int32_t c) override { s_.calls.push_back("StopNotify " + std::to_string(c)); }
  void ReadyForConfigChange(std::int32_t c) override {
    s_.calls.push_back("Ready " + std::to_string(c));
    if (s_.failReady)
      throw std::runtime_error("the control-center server is gone");
  }

 private:
  DeckState& s_;
};

// The active set's table controls: two boards of each kind of name and a channel table
// that cannot be read.
class NamesStandIn final : public NameSource {
 public:
  std::int16_t count(NameCacheSet::Index list) override {
    if (list == NameCacheSet::Channels)
      throw std::runtime_error("no master-control description");
    return list == NameCacheSet::Boards ? 3 : 1;
  }
  std::string name(NameCacheSet::Index list, std::int16_t i) override {
    if (list == NameCacheSet::Boards)
      return std::vector<std::string>{"CP7", "CP8", "CP1234567890"}[static_cast<std::size_t>(i)];
    return "N" + std::to_string(static_cast<int>(list));
  }
  bool redundant(std::int16_t board) override { return board != 1; }
};

// The status controls of the four feeds: what was started and stopped, and the failures a
// test asks for.
struct FeedState {
  std::vector<std::string> calls;
  std::array<bool, 4> failCreate{}, failStart{};
};

class FeedStandIn final : public StatusFeed {
 public:
  FeedStandIn(Feed f, FeedState& s) : f_(static_cast<int>(f)), s_(s) {}
  std::int32_t Start() override {
    s_.calls.push_back("Start " + std::to_string(f_));
    if (s_.failStart[static_cast<std::size_t>(f_)])
      throw std::runtime_error("the status server is gone");
    return 40 + f_;
  }
  void Stop(std::int32_t cookie) override {
    s_.calls.push_back("Stop " + std::to_string(f_) + " " + std::to_string(cookie));
  }

 private:
  int f_;
  FeedState& s_;
};

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_.path() / "BIN" / "logdata"); }
  void TearDown() override {
    if (viewer_ && viewer_->main().Loaded())
      viewer_->main().unloadAll(platform::ui::unloadMode::FormCode);
    viewer_.reset();
    EXPECT_EQ(ui_.verify(), "");
  }
  // The single-instance lock is the process's for good once taken: a test of it names a
  // program of its own.
  void start(const std::string& programName = "JournalViewerTest") {
    Viewer::Options o;
    o.programName = programName;
    o.links.setLink = [this] { return std::make_unique<DeckStandIn>(deck_); };
    o.links.names = [] { return std::make_unique<NamesStandIn>(); };
    o.links.feed = [this](Feed f, Viewer&) -> std::unique_ptr<StatusFeed> {
      if (feeds_.failCreate[static_cast<std::size_t>(f)])
        throw std::runtime_error("the control cannot be created");
      return std::make_unique<FeedStandIn>(f, feeds_);
    };
    viewer_ = std::make_unique<Viewer>(std::move(o));
    viewer_->main().Show();
  }
  // A log database file from the schema and the SQL text of a fixture, then `more`.
  fs::path log(const std::string& fixture, const std::function<void(platform::db::Database&)>& more = {}) {
    auto file = root_.path() / "BIN" / "logdata" / ("LogData " + fixture + ".mdb");
    auto db = platform::db::Database::open(file);
    db.exec(Slurp(fs::path(CORVANE_VIEWER_TEST_DIR) / "data" / "schema.sql"));
    if (!fixture.empty() && fs::exists(fs::path(CORVANE_VIEWER_TEST_DIR) / "data" / (fixture + ".sql")))
      db.exec(Slurp(fs::path(CORVANE_VIEWER_TEST_DIR) / "data" / (fixture + ".sql")));
    if (more)
      more(db);
    return file;
  }
  void open(const fs::path& file) {
    ui_.expectFileDialog(FileDialog::Kind::Open, "Open Log Database...", file.string());
    viewer_->main().menus.MenuFileOpen.click();
  }
  // n router records, one a second, output i % 3.
  static void routerRecords(platform::db::Database& db, int n) {
    platform::db::Transaction t(db);
    auto s = db.prepare("INSERT INTO \"Router Status\" VALUES(?1, ?2, ?3, 0, 0, 1, 0, 0)");
    for (int i = 1; i <= n; ++i) {
      s.reset();
      s.bind(1, StoredText({2014, 3, 12, i / 3600 % 24, i / 60 % 60, i % 60}));
      s.bind(2, std::int64_t{i % 1000});
      s.bind(3, std::int64_t{i % 3});
      s.run();
    }
    s.reset();
    t.commit();
  }
  Form1& window(int slot) { return *viewer_->slot(slot).Window; }
  // View > All Events of a log database: the filter dialog first, cancelled here.
  void allEventsFromFile(const std::string& message = "") {
    ui_.expectForm("DateTimeFilterForm",
                   [](platform::ui::ModalForm& f) { dynamic_cast<DateTimeFilterForm&>(f).CancelButton.click(); });
    if (!message.empty())
      ui_.expectMessageBox(message, Answer::Ok);
    viewer_->main().menus.MenuViewAllEventsDisplay.click();
  }
  // The milliseconds column of grid rows 1..n.
  std::vector<std::string> column(int slot, int col, int rows) {
    std::vector<std::string> v;
    for (int r = 1; r <= rows; ++r) v.push_back(window(slot).Grid1.TextMatrix(r, col));
    return v;
  }

  platform::registry::testing::TempRoot root_;
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  DeckState deck_;
  FeedState feeds_;
  std::unique_ptr<Viewer> viewer_;
};

TEST_F(ViewerTest, AStaleTemporaryDatabaseIsReplacedAndDeletedAtExit) {
  const auto tmp = root_.path() / "BIN" / "LogData.tmp";
  std::ofstream(tmp) << "stale";
  start();
  EXPECT_EQ(viewer_->main().Caption(), "JournalViewer (Dynamic Data)");
  EXPECT_EQ(viewer_->TempDatabasePath, tmp);
  EXPECT_NE(Slurp(tmp), "stale");
  EXPECT_TRUE(viewer_->main().menus.MenuFileOpen.Enabled());
  // Registered once at start-up and unregistered at once.
  EXPECT_EQ(deck_.calls, (std::vector<std::string>{"StartNotify JournalViewer-CommandDeck", "StopNotify 7"}));
  viewer_->main().menus.MenuFileExit.click();
  EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(ViewerTest, ASecondCopyRaisesTheFirstAndLeavesTheTemporaryDatabase) {
  // The first copy: the real program, offscreen, held at its start by the message that no
  // control-center server answers in this root.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto first = platform::sys::Process::start(
      fs::path(std::getenv("CORVANE_BINARY_DIR")) / "suite/programs/JournalViewer/JournalViewer", {},
      {.outputFile = root_.path() / "first.log"});
  struct Ends {
    platform::sys::Process& p;
    ~Ends() {
      p.signal(SIGKILL);
      p.wait();
    }
  } ends{first};
  const auto lock = root_.path() / "run" / "programs" / "JournalViewer.lock";
  const auto pid = std::to_string(first.pid()) + "\n";
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // the hang guard
  while ((!fs::exists(lock) || Slurp(lock) != pid) && std::chrono::steady_clock::now() < guard)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(Slurp(lock), pid) << Slurp(root_.path() / "first.log");
  const auto tmp = root_.path() / "BIN" / "LogData.tmp";
  std::ofstream(tmp, std::ios::trunc) << "first";
  start("JournalViewer");
  EXPECT_TRUE(viewer_->duplicate());
  EXPECT_EQ(viewer_->main().Caption(), "JournalViewer duplicate instance.");
  ui_.loop().processEvents();
  EXPECT_FALSE(viewer_->main().Loaded());
  EXPECT_EQ(Slurp(tmp), "first");
  EXPECT_TRUE(deck_.calls.empty());
}

TEST_F(ViewerTest, NoActiveSetTellsOnceAndDisablesTheLiveKinds) {
  deck_.active = false;
  ui_.expectMessageBox("Set has not been selected with the Command Deck!", Answer::Ok);
  start();
  const auto& m = viewer_->main().menus;
  for (const auto& k : Kinds()) EXPECT_FALSE(m.item(k.kind).Enabled()) << k.screen;
  EXPECT_TRUE(m.MenuViewBoardInformation.Enabled());
  EXPECT_EQ(ui_.shownBoxes().size(), 1u);
  EXPECT_EQ(ui_.shownBoxes()[0].title, "No Active Set (No Dynamic Displays)");
}

TEST_F(ViewerTest, AControlCenterThatCannotBeAskedOffersNoLiveDisplays) {
  ui_.expectMessageBox("Unable to load the CommandDeckCtl ActiveX Control", Answer::Ok);
  Viewer::Options o;
  o.programName = "JournalViewerTest";
  o.links.setLink = []() -> std::unique_ptr<SetLink> {
    throw suite::clientkit::AutomationError(static_cast<std::int32_t>(0x80040154),
                                            "Error creating a CommandDeckServer component")
        .because({"CommandDeckServer", "class not registered"});
  };
  viewer_ = std::make_unique<Viewer>(std::move(o));
  viewer_->main().Show();
  EXPECT_FALSE(viewer_->ActiveSetAvailable);
  EXPECT_FALSE(viewer_->main().menus.MenuViewRouter.Enabled());
  EXPECT_TRUE(viewer_->main().menus.MenuFileOpen.Enabled());
  // The box says which server could not be reached, why, and how to bring it in.
  ASSERT_EQ(ui_.shownBoxes().size(), 1u);
  const std::string text = ui_.shownBoxes()[0].text;
  for (const std::string& part : {std::string("Unable to load the CommandDeckCtl ActiveX Control\r\n"),
                                  std::string("CommandDeck server (commanddeckserver) could not be reached"),
                                  std::string("(class not registered)"), std::string("scripts/suite-install"),
                                  platform::registry::installationRoot().string()})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

TEST_F(ViewerTest, AChangeRunningAtLoadIsAcknowledgedRightAfterRegistering) {
  deck_.changing = true;
  start();
  EXPECT_EQ(deck_.calls,
            (std::vector<std::string>{"StartNotify JournalViewer-CommandDeck", "Ready 7", "StopNotify 7"}));
}

TEST_F(ViewerTest, ALogWithoutChannelNamesFillsSixCaches) {
  start();
  open(log("small"));
  EXPECT_EQ(viewer_->main().Caption(), "JournalViewer (LogData small.mdb)");
  const auto& n = viewer_->StaticNames;
  EXPECT_EQ(n[NameCacheSet::Boards].count, 2);
  EXPECT_EQ(n[NameCacheSet::Outputs].count, 3);
  EXPECT_EQ(n[NameCacheSet::Inputs].count, 5);
  EXPECT_EQ(n[NameCacheSet::Levels].count, 2);
  EXPECT_EQ(n[NameCacheSet::Panels].count, 3);
  EXPECT_EQ(n[NameCacheSet::Machines].count, 1);
  EXPECT_EQ(n[NameCacheSet::Channels].count, 0);
  EXPECT_EQ(n[NameCacheSet::Channels].names, std::vector<std::string>{""});
  // No "TKS Errors" table: -1 without a message; All Events counts the others.
  EXPECT_EQ(viewer_->counts.TksErrors, -1);
  EXPECT_EQ(viewer_->counts.RouterStatus, 4);
  EXPECT_EQ(viewer_->counts.AllEvents, 4 + 2 + 3 + 2);
  EXPECT_EQ(viewer_->counts.board[2], 1);  // type 4
}

TEST_F(ViewerTest, AFileThatIsNoDatabaseIsRefused) {
  start();
  const auto bad = root_.path() / "BIN" / "logdata" / "junk.mdb";
  std::ofstream(bad) << std::string(4096, 'x');
  ui_.expectFileDialog(FileDialog::Kind::Open, "Open Log Database...", bad.string());
  ui_.expectMessageBox("Error opening database " + bad.string() + ":", Answer::Ok);
  viewer_->main().menus.MenuFileOpen.click();
  EXPECT_TRUE(viewer_->DynamicMode);
  EXPECT_EQ(Slurp(bad), std::string(4096, 'x'));
}

TEST_F(ViewerTest, RouterStatusRowsAndSlotsReusedLowestFirst) {
  start();
  open(log("small"));
  viewer_->main().menus.MenuViewRouter.click();
  viewer_->main().menus.MenuViewRouter.click();
  ASSERT_EQ(viewer_->DisplayCount(), 2);
  auto& g = window(1).Grid1;
  EXPECT_EQ(window(1).Caption(), "Router Status (No Filter) LogData small.mdb");
  EXPECT_EQ(g.TextMatrix(0, 3), "Level   ");
  // The record with flags 0 is shown nowhere.
  EXPECT_EQ(g.TextMatrix(1, 0) + "|" + g.TextMatrix(1, 2) + "|" + g.TextMatrix(1, 4), "12Mar14 07:15:03|VTR1|CAM2");
  EXPECT_EQ(g.TextMatrix(2, 2) + "|" + g.TextMatrix(2, 4) + "|" + g.TextMatrix(2, 5) + "|" + g.TextMatrix(2, 6),
            "MON \"A\"| 7(?)|Lock,  Protect|PNL1");
  EXPECT_EQ(g.TextMatrix(3, 3) + "|" + g.TextMatrix(3, 6) + "|" + g.TextMatrix(3, 7), "?|SCP -2|?");
  EXPECT_EQ(g.TextMatrix(4, 0), "");
  window(1).Unload();
  viewer_->main().menus.MenuViewMachineStatus.click();
  EXPECT_EQ(viewer_->DisplayCount(), 2);
  EXPECT_EQ(viewer_->slot(1).Screen, "Machine Status");
  // Machine 3 has no name: left out.
  EXPECT_EQ(window(1).Grid1.TextMatrix(1, 2) + "|" + window(1).Grid1.TextMatrix(1, 3), "DECK1|Play");
  EXPECT_EQ(window(1).Grid1.TextMatrix(2, 2), "");
  // The second Router Status display still reads its own table.
  EXPECT_EQ(window(2).Grid1.TextMatrix(1, 2), "VTR1");
}

TEST_F(ViewerTest, AnEmptyTableClosesItsDisplayWithAMessage) {
  start();
  open(log(""));
  ui_.expectMessageBox("There are no records in the database for the requested information.", Answer::Ok);
  viewer_->main().menus.MenuViewRouter.click();
  EXPECT_FALSE(viewer_->slot(1).InUse);
}

TEST_F(ViewerTest, PagingAThousandRecordsEndsWithOneEmptyRow) {
  start();
  open(log("", [](auto& db) { routerRecords(db, 1000); }));
  viewer_->main().menus.MenuViewRouter.click();
  auto& s = viewer_->slot(1);
  ASSERT_EQ(s.PageRows, 20);
  auto& bar = window(1).VScroll1;
  EXPECT_EQ(bar.Max(), 980);
  EXPECT_EQ(bar.LargeChange(), 19);
  bar.clickTrack(1);
  EXPECT_EQ(s.TopRecord, 20);
  s.TopRecord = 995;
  viewer_->DisplayStaticInfo(1);
  EXPECT_EQ(s.TopRecord, 982);
  EXPECT_EQ(bar.Value(), 980);
  auto ms = column(1, 1, 20);
  EXPECT_EQ(ms.front(), " 982");
  EXPECT_EQ(ms[18], " 0");  // record 1000
  EXPECT_EQ(ms[19], "");
}

TEST_F(ViewerTest, PagingFortyThousandRecordsCapsTheRange) {
  start();
  open(log("", [](auto& db) { routerRecords(db, 40000); }));
  viewer_->main().menus.MenuViewRouter.click();
  auto& s = viewer_->slot(1);
  auto& bar = window(1).VScroll1;
  ASSERT_EQ(s.PageRows, 20);
  EXPECT_EQ(bar.Max(), 30000);
  s.TopRecord = 25;
  viewer_->DisplayStaticInfo(1);
  EXPECT_EQ(bar.Value(), 19);
  bar.dragThumb(19 + 1500);
  EXPECT_EQ(s.TopRecord, 25 + 2000);
  // A page before the last that computes to the end is kept off it.
  s.TopRecord = 39980;
  viewer_->DisplayStaticInfo(1);
  EXPECT_EQ(bar.Value(), 29999);
  // A taller window keeps the range.
  window(1).resizeByUser(window(1).Width(), window(1).Height() + 2400);
  EXPECT_EQ(s.PageRows, 30);
  EXPECT_EQ(bar.Max(), 30000);
  EXPECT_EQ(bar.LargeChange(), 19);
}

TEST_F(ViewerTest, FewerRecordsThanRowsStayOnTheFirstPage) {
  start();
  open(log("", [](auto& db) { routerRecords(db, 5); }));
  viewer_->main().menus.MenuViewRouter.click();
  auto& bar = window(1).VScroll1;
  EXPECT_EQ(bar.Max(), 0);
  EXPECT_EQ(viewer_->slot(1).TopRecord, 1);
  EXPECT_EQ(bar.Value(), 0);
  viewer_->slot(1).PageRows = 1;
  viewer_->SetScrollRange(1);
  EXPECT_EQ(bar.LargeChange(), 1);
}

TEST_F(ViewerTest, BoardPagesHold255RowsAndSkipUnnamedBoards) {
  start();
  open(log("", [](auto& db) {
    db.exec("INSERT INTO \"Board Names\" VALUES('CP1'),('CP2')");
    platform::db::Transaction t(db);
    auto s = db.prepare("INSERT INTO \"CardWatch\" VALUES('2014-03-12 07:00:00', ?1, ?2, 4, 4, X'01000200')");
    for (int i = 1; i <= 601; ++i) {
      s.reset();
      s.bind(1, std::int64_t{i});
      // Record 10 names board 5, which has no name.
      s.bind(2, std::int64_t{i == 10 ? 5 : 0});
      s.run();
    }
    s.reset();
    t.commit();
  }));
  viewer_->main().menus.MenuViewBoardCRC.click();
  auto& s = viewer_->slot(1);
  auto& g = window(1).Grid1;
  EXPECT_EQ(g.Cols(), 5);
  EXPECT_EQ(g.TextMatrix(9, 1), " 9");
  EXPECT_EQ(g.TextMatrix(10, 1), " 11");
  EXPECT_EQ(g.TextMatrix(255, 1), " 256");
  s.PageRows = 300;  // a page computation that does not move the first record
  s.TopRecord = 257;
  viewer_->DisplayStaticInfo(1);
  EXPECT_EQ(g.TextMatrix(1, 1), " 257");
  EXPECT_EQ(g.TextMatrix(1, 3) + "|" + g.TextMatrix(1, 4), "1|2");
  EXPECT_EQ(g.TextMatrix(255, 1), " 511");
}

TEST_F(ViewerTest, AnUnreadableMessageEndsThePageAndKeepsItsRows) {
  start();
  open(log("small", [](auto& db) {
    db.exec(
        "INSERT INTO \"Error Status\" VALUES('2014-03-12 07:18:02',0,0,0,0,NULL),"
        "('2014-03-12 07:18:03',0,0,0,2,X'4142')");
  }));
  // The page is filled again when the window takes the size of its columns.
  for (int i = 0; i < 2; ++i)
    ui_.expectMessageBox("record dated 2014-03-12 07:18:02. The rest of the records cannot be displayed.", Answer::Ok);
  viewer_->main().menus.MenuViewErrors.click();
  auto& g = window(1).Grid1;
  EXPECT_EQ(g.TextMatrix(1, 2) + "|" + g.TextMatrix(1, 3), "CP2       | (Reason)");
  EXPECT_EQ(g.TextMatrix(2, 3), "DISP");
  EXPECT_EQ(g.TextMatrix(3, 3), "");
  EXPECT_TRUE(viewer_->slot(1).InUse);
}

TEST_F(ViewerTest, ATableTheLogLacksIsReportedAndItsDisplayClosed) {
  start();
  open(log("small", [](auto& db) { db.exec("CREATE TABLE \"TKS Errors\"(x)"); }));
  viewer_->Data1 =
      std::make_unique<LogDatabase>(log("other", [](auto& db) { db.exec("DROP TABLE \"Router Status\""); }));
  ui_.expectMessageBox("Error displaying Router Status\r\n(Table \"Router Status\" does not exist)", Answer::Ok);
  viewer_->SetupAndDisplayGrid("Router Status");
  EXPECT_FALSE(viewer_->slot(1).InUse);
}

TEST_F(ViewerTest, CountingKeepsTheDisplayOfSlotOneWorking) {
  start();
  const auto file = log("small");
  open(file);
  viewer_->main().menus.MenuViewRouter.click();
  open(file);
  EXPECT_EQ(viewer_->counts.board[5], 1);
  window(1).ViewRefresh();
  EXPECT_EQ(window(1).Grid1.TextMatrix(1, 2), "VTR1");
}

TEST_F(ViewerTest, HeaderClicksSortAndReverseAndADragSortsByARange) {
  start();
  open(log("small"));
  viewer_->main().menus.MenuViewRouter.click();
  auto& w = window(1);
  auto& g = w.Grid1;
  g.clickCell(0, 2);
  EXPECT_EQ(g.TextMatrix(1, 2) + "," + g.TextMatrix(2, 2) + "," + g.TextMatrix(3, 2), "VTR1,VTR2,MON \"A\"");
  g.clickCell(0, 2);
  EXPECT_EQ(g.TextMatrix(1, 2), "MON \"A\"");
  EXPECT_NE(viewer_->slot(1).Records->query().sql.find("ORDER BY \"Output\" DESC;"), std::string::npos);
  g.dragSelect(0, 2, 0, 4);
  EXPECT_TRUE(w.menus.MenuEditSort.Enabled());
  w.menus.MenuEditSort.click();
  EXPECT_NE(viewer_->slot(1).Records->query().sql.find("ORDER BY \"Output\",\"Level\",\"Input\";"), std::string::npos);
}

TEST_F(ViewerTest, AnUnsortableColumnIsNamedOnce) {
  start();
  open(log("small"));
  viewer_->main().menus.MenuViewErrors.click();
  auto& w = window(1);
  const auto before = viewer_->slot(1).Records->query().sql;
  ui_.expectMessageBox("Column \"Message\" (Field \"Message\") cannot be sorted. ", Answer::Ok);
  w.SortGridByCol(3, 3);
  EXPECT_EQ(viewer_->slot(1).Records->query().sql, before);
  ui_.expectMessageBox("Column \"Message\" (Field \"Message\") cannot be sorted. ", Answer::Ok);
  w.SortGridByCol(1, 3);
  EXPECT_NE(viewer_->slot(1).Records->query().sql.find("ORDER BY \"Milliseconds\",\"Board Number\";"),
            std::string::npos);
}

TEST_F(ViewerTest, CopyDoublesQuotesAndRightClicksBelowTheRowsOpenNothing) {
  start();
  open(log("small"));
  viewer_->main().menus.MenuViewRouter.click();
  auto& w = window(1);
  auto& g = w.Grid1;
  g.Select(2, 3, 1, 2);  // made upward and leftward: copied in reverse
  w.menus.MenuEditCopy.click();
  EXPECT_EQ(ui_.clipboardGetText(), "\"AUDIO\"\t\"MON \"\"A\"\"\"\r\n\"VIDEO\"\t\"VTR1\"");
  ui_.expectPopupMenu("");
  g.on.MouseUp(platform::ui::buttons::Right, 0, 100, 10);
  g.on.MouseUp(platform::ui::buttons::Right, 0, 100, 200000);
}

TEST_F(ViewerTest, DynamicDisplaysRefuseSortingAndMarkASetChange) {
  start();
  viewer_->main().menus.MenuViewRouter.click();
  auto& w = window(1);
  EXPECT_FALSE(viewer_->main().menus.MenuViewRouter.Enabled());
  EXPECT_FALSE(w.VScroll1.Visible());
  EXPECT_EQ(w.Grid1.Rows(), 13);
  ui_.expectMessageBox("Sorting is not allowed for Dynamic Displays.", Answer::Ok);
  w.SortGridByCol(2, 2);
  // A set change: the marks, the acknowledgement, and the program ends.
  ASSERT_NE(deck_.link, nullptr);
  deck_.link->on.SelectSetComplete();
  EXPECT_EQ(w.Grid1.TextMatrix(13, 0), "Select Set Complete");
  deck_.link->on.ConfigChangeStarted();
  EXPECT_EQ(w.Grid1.Rows(), 14);
  ui_.loop().processEvents();
  EXPECT_FALSE(viewer_->main().Loaded());
  EXPECT_EQ(deck_.calls.back(), "StopNotify 7");
  EXPECT_EQ(deck_.calls[deck_.calls.size() - 2], "Ready 7");
  EXPECT_EQ(viewer_->FeedUsers[3], 0);
}

TEST_F(ViewerTest, AFailedAcknowledgementIsReportedAndTheProgramStillEndsUnregistered) {
  start();
  viewer_->main().menus.MenuViewRouter.click();
  deck_.failReady = true;
  ui_.expectMessageBox("Error releasing servers or notifying Command Deck", Answer::Ok);
  deck_.link->on.ConfigChangeStarted();
  ui_.loop().processEvents();
  EXPECT_FALSE(viewer_->main().Loaded());
  EXPECT_EQ(deck_.calls.back(), "StopNotify 7");
}

TEST_F(ViewerTest, ASelectionMarksTheLiveDisplaysOnly) {
  start();
  const auto file = log("small");
  open(file);
  viewer_->main().menus.MenuViewRouter.click();
  viewer_->main().menus.MenuFileDynamicData.click();
  viewer_->main().menus.MenuViewMachineStatus.click();
  ASSERT_TRUE(viewer_->slot(2).IsDynamic);
  const int staticRows = window(1).Grid1.Rows();
  deck_.link->on.SelectSetComplete();
  EXPECT_EQ(window(1).Grid1.Rows(), staticRows);
  EXPECT_EQ(window(2).Grid1.TextMatrix(window(2).Grid1.Rows() - 1, 0), "Select Set Complete");
  // A live display that stays open after File > Open keeps its live menus.
  open(file);
  EXPECT_FALSE(window(2).menus.MenuViewRefresh.Enabled());
  EXPECT_FALSE(window(2).VScroll1.Visible());
  EXPECT_TRUE(window(1).menus.MenuViewRefresh.Enabled());
}

TEST_F(ViewerTest, AShortInfoValueShowsZeroNotThePreviousRecord) {
  start();
  open(log("", [](auto& db) {
    db.exec(
        "INSERT INTO \"Board Names\" VALUES('CP1');"
        "INSERT INTO \"CardWatch\" VALUES('2014-03-12 07:00:00',1,0,8,8,X'FF01020003000405'),"
        "('2014-03-12 07:00:01',2,0,8,2,X'0708')");
  }));
  viewer_->main().menus.MenuViewBoardRemap.click();
  auto& g = window(1).Grid1;
  EXPECT_EQ(g.TextMatrix(1, 3) + "|" + g.TextMatrix(1, 5) + "|" + g.TextMatrix(1, 8), " 255|2| 5");
  EXPECT_EQ(g.TextMatrix(2, 3) + "|" + g.TextMatrix(2, 4) + "|" + g.TextMatrix(2, 5) + "|" + g.TextMatrix(2, 8),
            " 7| 8|0| 0");
}

TEST_F(ViewerTest, TheLogDatabaseIsNeverWritten) {
  start();
  const auto file = log("small");
  const auto before = Slurp(file);
  open(file);
  viewer_->main().menus.MenuViewRouter.click();
  window(1).Grid1.clickCell(0, 2);
  // Even a statement of the viewer's own could not change it.
  EXPECT_ANY_THROW(viewer_->temp->db().exec("DELETE FROM log1.\"Router Status\""));
  EXPECT_ANY_THROW(viewer_->temp->db().exec("CREATE TABLE log1.x(y)"));
  viewer_->main().menus.MenuFileExit.click();
  EXPECT_EQ(Slurp(file), before);
}

TEST_F(ViewerTest, LiveBoardNamesArePaddedAndAMissingChannelTableIsSilent) {
  start();
  viewer_->LoadDynamicNames();
  const auto& boards = viewer_->DynamicNames[NameCacheSet::Boards];
  EXPECT_EQ(boards.names, (std::vector<std::string>{"CP7-R     ", "CP8  ", "CP12345678", ""}));
  EXPECT_EQ(viewer_->DynamicNames[NameCacheSet::Machines].count, 1);
  EXPECT_EQ(viewer_->DynamicNames[NameCacheSet::Channels].count, 0);
}

TEST_F(ViewerTest, MenusFollowTheCounts) {
  EXPECT_EQ(MenuCaptionWithCount("&Router Status", 1234), "&Router Status  <1234>");
  EXPECT_EQ(MenuCaptionWithCount("&General Board Info", 7), "&General Board Info<7>");
  EXPECT_EQ(MenuCaptionWithCount("&Router Status", -1), "&Router Status");
  start();
  const auto& m = viewer_->main().menus;
  EXPECT_FALSE(m.MenuFileDynamicData.Enabled());
  EXPECT_FALSE(m.MenuViewTKSErrors.Enabled());
  EXPECT_EQ(m.MenuViewRouter.Caption(), "Router Status Dynamic Display");
  open(log("", [](auto& db) { db.exec("CREATE TABLE \"TKS Errors\"(\"Date/Time\" TEXT)"); }));
  EXPECT_TRUE(m.MenuFileDynamicData.Enabled());
  EXPECT_EQ(m.MenuViewErrors.Caption(), "&Error Status   <0>");
  EXPECT_FALSE(m.MenuViewErrors.Enabled());
  EXPECT_TRUE(m.MenuViewRouter.Enabled());
  EXPECT_TRUE(m.MenuViewTKSErrors.Enabled());
  EXPECT_EQ(m.MenuViewBoardInformation.Caption(), "&Board Info");
  viewer_->main().menus.MenuFileDynamicData.click();
  EXPECT_FALSE(m.MenuFileDynamicData.Enabled());
}

TEST(TempDatabasePath, OneSeparatorBeforeTheName) {
  EXPECT_EQ(TempDatabasePathIn("/"), "/LogData.tmp");
  EXPECT_EQ(TempDatabasePathIn("/opt/corvane/BIN/"), "/opt/corvane/BIN/LogData.tmp");
  EXPECT_EQ(TempDatabasePathIn("/opt/corvane/BIN"), "/opt/corvane/BIN/LogData.tmp");
}

TEST_F(ViewerTest, AnUpperBoundCutsAtItsMinute) {
  start();
  open(log("", [](auto& db) {
    db.exec(
        "INSERT INTO \"Router Status\" VALUES('2014-12-31 23:58:59',1,0,0,0,1,0,0),"
        "('2014-12-31 23:59:00',2,0,0,0,1,0,0),('2014-12-31 23:59:30',3,0,0,0,1,0,0)");
  }));
  viewer_->filter.NoEndLimit = false;
  viewer_->filter.FilterEnd = {2014, 12, 31, 23, 59, 30};
  viewer_->main().menus.MenuViewRouter.click();
  EXPECT_EQ(viewer_->slot(1).RecordCount, 2);
  EXPECT_EQ(window(1).Caption(), "Router Status (Events from the start to 31-Dec-2014 23:59) LogData .mdb");
}

TEST_F(ViewerTest, BoardItemsKeepTheirStateAfterFileOpen) {
  deck_.active = false;
  ui_.expectMessageBox("Set has not been selected", Answer::Ok);
  start();
  auto& m = viewer_->main().menus;
  EXPECT_FALSE(m.MenuViewBoardCRC.Enabled());
  open(log("small"));
  // Only the board submenu follows the "CardWatch" count; its items keep their state.
  EXPECT_TRUE(m.MenuViewBoardInformation.Enabled());
  EXPECT_FALSE(m.MenuViewBoardCRC.Enabled());
  EXPECT_EQ(m.MenuViewBoardCRC.Caption(), "Board &CRC      <1>");
  // Live mode: the suite-error item stays disabled; the live kinds follow the active set.
  m.MenuFileDynamicData.click();
  EXPECT_FALSE(m.MenuViewTKSErrors.Enabled());
  EXPECT_FALSE(m.MenuViewRouter.Enabled());
  EXPECT_EQ(m.MenuViewRouter.Caption(), "Router Status Dynamic Display");
}

TEST_F(ViewerTest, WithoutATemporaryDatabaseFileOpenStaysDisabled) {
  fs::remove_all(root_.path() / "BIN");
  ui_.expectMessageBox("Unable to Create Temporary Database", Answer::Ok);
  start();
  EXPECT_FALSE(viewer_->main().menus.MenuFileOpen.Enabled());
  viewer_->main().menus.MenuViewRouter.click();
  EXPECT_FALSE(window(1).menus.MenuFileOpen.Enabled());
}

}  // namespace
}  // namespace suite::journalviewer

namespace suite::journalviewer {
namespace {

using Calls = std::vector<std::string>;
constexpr double kOleNoon = 46000.5;  // an OLE date: noon of 9 December 2025 (UTC)

TEST_F(ViewerTest, LiveDisplaysHoldTheirFeedsAndTheLastOneStopsTheControl) {
  start();
  viewer_->main().menus.MenuViewRouter.click();
  viewer_->main().menus.MenuViewAllEventsDisplay.click();
  viewer_->SetupAndDisplayGrid("TKS Errors");
  EXPECT_EQ(viewer_->FeedUsers, (std::array<int, 4>{1, 1, 1, 2}));
  EXPECT_EQ(feeds_.calls, (Calls{"Start 3", "Start 0", "Start 1", "Start 2"}));
  EXPECT_EQ(window(2).Grid1.TextMatrix(0, 3).substr(0, 11), "Description");
  // One take: a row in both displays, each formatted for its own screen, below the 12 empty rows.
  viewer_->UpdateDynamicRouterViews(0, 0, 0, 1, 0, 0, kOleNoon);
  ASSERT_EQ(window(1).Grid1.Rows(), 14);
  ASSERT_EQ(window(2).Grid1.Rows(), 14);
  EXPECT_EQ(window(3).Grid1.Rows(), 13);
  EXPECT_EQ(window(1).Grid1.Cols(), 8);
  EXPECT_EQ(window(1).Grid1.TextMatrix(13, 2), "N1");
  EXPECT_EQ(window(2).Grid1.TextMatrix(13, 2), "Router");
  EXPECT_EQ(window(1).Grid1.TextMatrix(13, 0), window(2).Grid1.TextMatrix(13, 0));
  // The other feeds reach All Events only; a machine without a name is left out.
  viewer_->UpdateDynamicMachineViews(0, 1, kOleNoon);
  viewer_->UpdateDynamicMachineViews(5, 1, kOleNoon);
  viewer_->UpdateDynamicCrcBoardViews(0, 0x12, 0x34, kOleNoon);
  EXPECT_EQ(window(2).Grid1.Rows(), 16);
  EXPECT_EQ(window(1).Grid1.Rows(), 14);
  // Closing All Events stops the board, error and machine controls; the router feed stays.
  feeds_.calls.clear();
  window(2).Unload();
  EXPECT_EQ(feeds_.calls, (Calls{"Stop 0 40", "Stop 1 41", "Stop 2 42"}));
  EXPECT_EQ(viewer_->FeedUsers, (std::array<int, 4>{0, 0, 0, 1}));
  window(1).Unload();
  EXPECT_EQ(feeds_.calls.back(), "Stop 3 43");
  // The suite-error display has no feed: a set change marks it all the same.
  deck_.link->on.SelectSetComplete();
  EXPECT_EQ(window(3).Grid1.TextMatrix(13, 0), "Select Set Complete");
}

TEST_F(ViewerTest, ALiveDisplayKeeps254RowsBelowItsHeader) {
  start();
  viewer_->main().menus.MenuViewRouter.click();
  auto& grid = window(1).Grid1;
  std::string first;
  for (int i = 1; i <= 255; ++i) {
    viewer_->UpdateDynamicRouterViews(0, 0, 0, 1, 0, 0, kOleNoon + (i + 0.5) / 86400.0);
    if (i == 1)
      first = grid.TextMatrix(13, 0);
    if (i == 242) {
      EXPECT_EQ(grid.Rows(), 255);
    }
    if (i == 243) {
      EXPECT_EQ(grid.Rows(), 255);
      EXPECT_EQ(grid.TextMatrix(1, 0), "");  // the empty rows go first
    }
    if (i == 254) {
      EXPECT_EQ(grid.TextMatrix(1, 0), first);
    }
  }
  EXPECT_EQ(grid.Rows(), 255);
  EXPECT_NE(grid.TextMatrix(1, 0), first);
  EXPECT_EQ(viewer_->slot(1).RecordCount, 254);
}

// A feed whose control cannot be made is not counted: closing its display lowers nothing,
// and the next display tries again. A start that fails is told once and stays counted.
TEST_F(ViewerTest, AFeedThatFailedToLoadIsNotReleasedAndIsTriedAgain) {
  start();
  feeds_.failCreate[3] = true;
  ui_.expectMessageBox("Unable to load MatrixStatusCtl ActiveX Control", Answer::Ok);
  viewer_->main().menus.MenuViewRouter.click();
  EXPECT_EQ(viewer_->FeedUsers[3], 0);
  EXPECT_EQ(viewer_->notifyForm(Feed::Router), nullptr);
  window(1).Unload();
  EXPECT_EQ(viewer_->FeedUsers[3], 0);
  feeds_.failCreate[3] = false;
  feeds_.failStart[3] = true;
  ui_.expectMessageBox("Failed in call to MatrixStatusCtl.StartNotifyAll().", Answer::Ok);
  viewer_->main().menus.MenuViewRouter.click();
  ASSERT_NE(viewer_->notifyForm(Feed::Router), nullptr);
  EXPECT_TRUE(viewer_->notifyForm(Feed::Router)->Loaded());
  EXPECT_EQ(viewer_->FeedUsers[3], 1);
  viewer_->main().menus.MenuViewAllEventsDisplay.click();  // no second message
  EXPECT_EQ(viewer_->FeedUsers[3], 2);
  feeds_.calls.clear();
  window(1).Unload();
  window(2).Unload();
  // Never started, so never stopped.
  EXPECT_EQ(feeds_.calls, (Calls{"Stop 0 40", "Stop 1 41", "Stop 2 42"}));
  EXPECT_EQ(viewer_->FeedUsers, (std::array<int, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace suite::journalviewer

namespace suite::journalviewer {
namespace {

// The table cell of grid rows 1..n of an All Events display.
std::vector<std::string> Tables(Form1& w) {
  std::vector<std::string> v;
  for (int r = 1; r < w.Grid1.Rows(); ++r) v.push_back(w.Grid1.TextMatrix(r, 2));
  return v;
}

TEST_F(ViewerTest, AllEventsMergesTheTablesInTimeOrder) {
  start();
  // Equal times ordered by milliseconds; a log without "Machine Status" merges the rest quietly.
  open(log("small", [](platform::db::Database& db) {
    db.exec(
        "INSERT INTO \"Router Status\" VALUES('2014-03-12 07:17:00',500,0,0,1,1,0,0),"
        "('2014-03-12 07:17:00',-1,0,0,1,1,0,0);"
        "DROP TABLE \"Machine Status\";");
  }));
  allEventsFromFile();
  auto& w = window(1);
  EXPECT_EQ(w.Grid1.Cols(), 4);
  EXPECT_EQ(w.Grid1.TextMatrix(0, 2), "Table  ");
  // 11 records; the take with status flags 0 is shown nowhere, so the last row stays empty.
  EXPECT_EQ(Tables(w), (std::vector<std::string>{"Router", "Router", "Router", "Router", "Board", "Router", "Board",
                                                 "Board", "Error", "Error", ""}));
  EXPECT_EQ(column(1, 1, 6), (std::vector<std::string>{" 120", " 5", " 999", "-1", " 0", " 500"}));
  EXPECT_EQ(viewer_->slot(1).RecordCount, 11);
  // Rows with an unknown table code are told of and take no row; the page goes on.
  viewer_->temp->db().exec(
      "INSERT INTO Table1 ([Date/Time], Milliseconds, [Table]) VALUES('2014-03-12 07:15:03',121,0),"
      "('2014-03-12 07:15:03',122,6)");
  ui_.expectMessageBox("DisplayStaticAllEventsInfo: Unknown Table", Answer::Ok)
      .expectMessageBox("DisplayStaticAllEventsInfo: Unknown Table", Answer::Ok);
  w.menus.MenuViewRefresh.click();
  EXPECT_EQ(Tables(w).size(), 11u);
  EXPECT_EQ(Tables(w)[9], "Error");
}

TEST_F(ViewerTest, RefreshKeepsTheMergedPageAndANewWindowShowsNewEvents) {
  start();
  const auto file = log("small");
  open(file);
  allEventsFromFile();
  const auto before = Tables(window(1));
  {
    auto db = platform::db::Database::open(file);
    db.exec("INSERT INTO \"Router Status\" VALUES('2014-03-12 08:00:00',1,0,0,1,1,0,0)");
  }
  window(1).menus.MenuViewRefresh.click();
  EXPECT_EQ(Tables(window(1)), before);
  allEventsFromFile();
  EXPECT_EQ(Tables(window(2)).size(), before.size() + 1);
}

// At most 10000 matching records a table: the span so far is named, the display closes.
TEST_F(ViewerTest, AllEventsRefusesATableOverTheLimit) {
  struct Case {
    int records;
    bool bounded;  // an end bound that lets every record through
    bool opens;
  };
  for (const Case c : {Case{10000, false, true}, Case{10001, false, false}, Case{10001, true, false}}) {
    SCOPED_TRACE(c.records);
    start();
    open(log("limit" + std::to_string(c.records) + (c.bounded ? "b" : ""), [&](platform::db::Database& db) {
      db.exec("INSERT INTO \"Machine Status\" VALUES('2014-03-01 06:00:00',0,0,6)");
      routerRecords(db, c.records);
    }));
    if (c.bounded) {
      viewer_->filter.NoEndLimit = false;
      viewer_->filter.FilterEnd = {2014, 12, 31, 23, 59, 0};
    }
    allEventsFromFile(c.opens ? ""
                              : "The Router Status table has 10001 matching records. Set Date/Time Filter to reduce "
                                "the number of matching records to less than 10000. (Records span from 01 Mar 2014 "
                                "06:00:00 to 12 Mar 2014 02:46:41)");
    EXPECT_EQ(viewer_->slot(1).InUse, c.opens);
    if (c.opens) {
      EXPECT_EQ(viewer_->slot(1).RecordCount, 10001);
    }
    EXPECT_EQ(ui_.verify(), "");
    viewer_->main().unloadAll(platform::ui::unloadMode::FormCode);
    viewer_.reset();
  }
}

}  // namespace
}  // namespace suite::journalviewer

namespace suite::journalviewer {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      return lines;
    start = end + 2;
  }
}

class OutputTest : public ViewerTest {
 protected:
  static platform::ui::PrinterDialog Copies(int n) {
    platform::ui::PrinterDialog d;
    d.Copies = n;
    return d;
  }
  // Runs the window's timer until the export or print-out has ended.
  void runJob() {
    for (int i = 0; i < 100000 && (viewer_->ExportRunning || viewer_->PrintRunning); ++i) ui_.loop().advance(10);
    ASSERT_FALSE(viewer_->ExportRunning || viewer_->PrintRunning);
  }
  // A static router display of n records (output i % 3, milliseconds i % 1000).
  void routerDisplay(int n, const std::function<void()>& before = {}) {
    start();
    open(log("router" + std::to_string(n), [n](platform::db::Database& db) { routerRecords(db, n); }));
    if (before)
      before();
    viewer_->main().menus.MenuViewRouter.click();
    ASSERT_TRUE(viewer_->slot(1).InUse);
  }
  std::string exportTo(const fs::path& file) {
    ui_.expectFileDialog(FileDialog::Kind::Save, "Export To...", file.string());
    window(1).menus.MenuFileExport.click();
    runJob();
    return Slurp(file);
  }
  // The milliseconds cells of the record lines of an export.
  static std::vector<std::string> Milliseconds(const std::vector<std::string>& lines) {
    std::vector<std::string> ms;
    for (std::size_t i = 3; i < lines.size(); ++i) {
      const auto from = lines[i].find(',') + 1;
      ms.push_back(lines[i].substr(from, lines[i].find(',', from) - from));
    }
    return ms;
  }
};

TEST_F(OutputTest, AnExportHoldsEveryRecordOnceInChunks) {
  routerDisplay(256);
  const auto lines = Lines(exportTo(root_.path() / "256.csv"));
  ASSERT_EQ(lines.size(), 3u + 256u);
  EXPECT_EQ(lines[0], window(1).Caption());
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2].substr(0, 27), "\"Date/Time       \",\"msec\",\"");
  const auto ms = Milliseconds(lines);
  for (int i = 1; i <= 256; ++i) EXPECT_EQ(ms[static_cast<std::size_t>(i - 1)], "\" " + std::to_string(i) + "\"");
  EXPECT_EQ(viewer_->slot(1).TopRecord, 1);  // put back
  EXPECT_TRUE(window(1).menus.MenuFile.Enabled());
}

TEST_F(OutputTest, AFilteredSortedExportFollowsTheDisplaysOrder) {
  routerDisplay(1179, [&] {
    viewer_->filter.NoStartLimit = false;
    viewer_->filter.FilterStart = {2014, 3, 12, 0, 3, 0};
  });
  window(1).SortGridByCol(1, 1);
  const auto ms = Milliseconds(Lines(exportTo(root_.path() / "sorted.csv")));
  ASSERT_EQ(ms.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(ms[static_cast<std::size_t>(i)], "\" " + std::to_string(i) + "\"");
}

TEST_F(OutputTest, ACancelledExportEndsWithItsMarkAndAnUnopenableFileWritesNothing) {
  routerDisplay(1000);
  const auto file = root_.path() / "cancelled.csv";
  ui_.expectFileDialog(FileDialog::Kind::Save, "Export To...", file.string());
  window(1).menus.MenuFileExport.click();
  ui_.loop().advance(10);
  ASSERT_NE(viewer_->cancelForm, nullptr);
  EXPECT_EQ(viewer_->cancelForm->Label1.Caption(), "Exporting Router Status to " + file.string() + "...");
  viewer_->cancelForm->CancelExport.click();
  viewer_->cancelForm->CancelExport.click();  // a second press keeps the request
  EXPECT_TRUE(viewer_->ExportCancelRequested);
  runJob();
  const auto lines = Lines(Slurp(file));
  EXPECT_EQ(lines.size(), 3u + 255u + 1u);
  EXPECT_EQ(lines.back(), "Export Cancelled!");
  EXPECT_EQ(viewer_->cancelForm, nullptr);

  const auto missing = root_.path() / "no such folder" / "x.csv";
  ui_.expectFileDialog(FileDialog::Kind::Save, "Export To...", missing.string())
      .expectMessageBox("Could not open " + missing.string() + " (No such file or directory)", Answer::Ok);
  window(1).menus.MenuFileExport.click();
  runJob();
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(OutputTest, ALiveDisplayExportsItsGridAsItStands) {
  start();
  viewer_->main().menus.MenuViewRouter.click();
  viewer_->AppendDynamicRow(1, "say \"a\"\"\t\tx");
  const auto lines = Lines(exportTo(root_.path() / "live.csv"));
  ASSERT_EQ(lines.size(), 3u + 13u);
  EXPECT_EQ(lines[3], "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"");
  EXPECT_EQ(lines[15], "\"say \"\"a\"\"\"\"\",\"\",\"x\",\"\",\"\",\"\",\"\",\"\"");
}

// The sheets of a print-out: their headings and the milliseconds of their rows.
struct Sheet {
  std::string heading;
  std::vector<std::string> ms;
};
std::vector<Sheet> Sheets(const platform::ui::PrintDocument& doc) {
  std::vector<Sheet> sheets;
  for (const auto& page : doc.pages) {
    Sheet s;
    std::string text;
    for (const auto& run : page.runs) text += run.text;
    std::istringstream in(text);
    std::getline(in, s.heading);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);  // the headers
    while (std::getline(in, line))
      if (line.size() > 22 && line.substr(0, 3) == " | ")
        s.ms.push_back(line.substr(22, 4));
    sheets.push_back(s);
  }
  return sheets;
}

TEST_F(OutputTest, PrintingPagesCopiesAndColumnGroups) {
  routerDisplay(100);
  // L = 50 lines a page: 48 records each.
  viewer_->printMetrics.lineHeight = 200;
  viewer_->printMetrics.innerHeight = 720 + 53 * 200 - 199;
  ui_.expectPrinterDialog(Copies(2)).expectMessageBox("There are approximately 3 page(s).", Answer::Ok);
  window(1).menus.MenuFilePrint.click();
  runJob();
  ASSERT_EQ(ui_.printed().size(), 1u);
  const auto doc = ui_.printed()[0];
  EXPECT_TRUE(doc.landscape);
  EXPECT_TRUE(doc.monospace);
  const auto sheets = Sheets(doc);
  ASSERT_EQ(sheets.size(), 6u);
  const auto caption = window(1).Caption();
  for (int copy = 0; copy < 2; ++copy)
    for (int p = 0; p < 3; ++p)
      EXPECT_EQ(sheets[static_cast<std::size_t>(copy * 3 + p)].heading,
                caption + "        page " + std::to_string(p + 1));
  EXPECT_EQ(sheets[0].ms.size(), 48u);
  EXPECT_EQ(sheets[1].ms.size(), 48u);
  EXPECT_EQ(sheets[2].ms.size(), 4u);
  EXPECT_EQ(sheets[0].ms.front(), " 1  ");
  EXPECT_EQ(sheets[1].ms.front(), " 49 ");
  EXPECT_EQ(sheets[2].ms.back(), " 100");

  // A page narrower than the columns: one sheet a group, all with the page's number.
  viewer_->printMetrics.innerWidth = 3000;
  ui_.expectPrinterDialog(platform::ui::PrinterDialog{})
      .expectMessageBox("There are approximately 3 page(s).", Answer::Ok);
  window(1).menus.MenuFilePrint.click();
  runJob();
  const auto narrow = Sheets(ui_.printed().at(1));
  ASSERT_GT(narrow.size(), 3u);
  EXPECT_EQ(narrow.size() % 3, 0u);
  EXPECT_EQ(narrow[1].heading, caption + "        page 1");
  EXPECT_EQ(narrow.back().heading, caption + "        page 3");
}

TEST_F(OutputTest, APrintCancelledAtTheQuestionOrWithoutPrinterPrintsNothing) {
  routerDisplay(10);
  ui_.expectPrinterDialog(Copies(3)).expectMessageBox("Print Report?", Answer::Cancel);
  window(1).menus.MenuFilePrint.click();
  runJob();
  EXPECT_TRUE(ui_.printed().empty());
  // Cancelled from the cancel window: the sheet ends with the mark.
  ui_.expectPrinterDialog(platform::ui::PrinterDialog{}).expectMessageBox("Print Report?", Answer::Ok);
  window(1).menus.MenuFilePrint.click();
  ui_.loop().advance(10);
  ASSERT_NE(viewer_->cancelForm, nullptr);
  viewer_->cancelForm->CancelExport.click();
  runJob();
  ASSERT_EQ(ui_.printed().size(), 1u);
  EXPECT_NE(ui_.printed()[0].text().find("Print Cancelled!"), std::string::npos);
  ui_.setPrinterAvailable(false).expectMessageBox("There are no printers configured on this machine!", Answer::Ok);
  window(1).menus.MenuFilePrint.click();
  EXPECT_FALSE(viewer_->PrintRunning);
}

}  // namespace
}  // namespace suite::journalviewer

namespace suite::journalviewer {
namespace {

class FilterDialogTest : public ::testing::Test {
 protected:
  FilterDialogTest() {
    filter_.FilterStart = {2014, 3, 12, 7, 5, 0};
    filter_.FilterEnd = {2014, 3, 12, 9, 30, 0};
  }
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  DateFilter filter_;
};

TEST_F(FilterDialogTest, HoursAndMinutesAreCheckedAndWrittenWithTwoDigits) {
  DateTimeFilterForm form(filter_, {});
  form.Load();
  EXPECT_EQ(form.StartDateText.Text(), "12 Mar 2014");
  EXPECT_EQ(form.HourEdit[0].Text(), "07");
  EXPECT_FALSE(form.HourEdit[0].Enabled());  // the bound is ignored
  struct Case {
    bool hour;
    const char* typed;
    const char* shown;
    const char* message;
  };
  for (const Case c :
       {Case{true, "7", "07", nullptr}, Case{true, "24", "00", "24 is an invalid hour value. Value must be 0-23"},
        Case{false, "60", "00", "60 is an invalid minute value. Value must be 0-59"}, Case{false, "", "00", nullptr}}) {
    SCOPED_TRACE(c.typed);
    if (c.message)
      ui_.expectMessageBox(c.message, Answer::Ok);
    auto& box = c.hour ? form.HourEdit[1] : form.MinuteEdit[1];
    box.SetText(c.typed);
    box.loseFocus();  // the user's Tab or click out of the box
    EXPECT_EQ(box.Text(), c.shown);
    EXPECT_EQ(ui_.verify(), "");
  }
}

TEST_F(FilterDialogTest, OkCommitsOnlyBoundsInOrder) {
  struct Case {
    bool ignoreStart, ignoreEnd;
    const char* startHour;
    const char* endHour;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {false, false, "09", "09", nullptr},  // equal bounds
      {true, false, "10", "09", nullptr},   // later start, but ignored
      {false, false, "10", "09",
       "Start Date/Time (12-Mar-2014 10:30) must come before End Date/Time (12-Mar-2014 09:30)"},
      {true, true, "99", "09", "99 is an invalid hour value. Value must be 0-23"},  // a disabled row is still checked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startHour);
    DateFilter f = filter_;
    DateTimeFilterForm form(f, {});
    form.Load();
    if (!c.ignoreStart)
      form.IgnoreDateCheck[0].click();
    if (!c.ignoreEnd)
      form.IgnoreDateCheck[1].click();
    EXPECT_EQ(form.HourEdit[0].Enabled(), !c.ignoreStart);
    form.MinuteEdit[0].SetText("30");
    form.HourEdit[0].SetText(c.startHour);
    form.HourEdit[1].SetText(c.endHour);
    if (c.message)
      ui_.expectMessageBox(c.message, Answer::Ok);
    form.OKButton.click();
    EXPECT_EQ(ui_.verify(), "");
    EXPECT_EQ(form.Loaded(), c.message != nullptr);
    EXPECT_EQ(f == filter_, c.message != nullptr);
    if (!c.message) {
      EXPECT_EQ(f.NoStartLimit, c.ignoreStart);
      EXPECT_EQ(f.FilterStart.minute, 30);
    }
  }
}

TEST_F(FilterDialogTest, TheCalendarPicksDaysThatExist) {
  // Cancel keeps the date; the row's time comes from its boxes again.
  DateTimeFilterForm form(filter_, [](DateTime& d) {
    frmcalendar calendar(d);
    calendar.Load();
    calendar.cmdcancel.click();
  });
  form.Load();
  form.IgnoreDateCheck[0].click();
  form.HourEdit[0].SetText("11");
  form.btnStartDate.click();
  EXPECT_EQ(form.Start, (DateTime{2014, 3, 12, 11, 5, 0}));

  DateTime leap{2004, 2, 29, 13, 0, 0};
  frmcalendar a(leap);
  a.Load();
  EXPECT_EQ(a.lbldate.Caption(), "29 Feb 2004");
  EXPECT_EQ(a.lblday.Caption(), "Sunday");
  a.cboyear.pickItem(2005 - 1997);
  EXPECT_EQ(a.ChosenDay(), 28);
  EXPECT_FALSE(a.lblnumber[28]->Visible());
  a.cmdok.click();
  EXPECT_EQ(leap, (DateTime{2005, 2, 28, 0, 0, 0}));

  // 31 in a 30-day month right after opening: day 30, the labels unchanged.
  DateTime april{2014, 4, 2, 0, 0, 0};
  frmcalendar b(april);
  b.Load();
  b.lblnumber[30]->click();
  EXPECT_EQ(b.ChosenDay(), 30);
  EXPECT_EQ(b.lbldate.Caption(), "02 Apr 2014");
  EXPECT_EQ(b.lblnumber[30]->BorderStyle(), 1);

  // A year outside the list opens on the nearest; OK on 30 February gives its last day.
  DateTime old{1990, 2, 1, 0, 0, 0};
  frmcalendar c(old);
  c.Load();
  EXPECT_EQ(c.cboyear.List(c.cboyear.ListIndex()), " 1997");
  c.lblnumber[29]->click();
  c.lblnumber[29]->click();
  c.cmdok.click();
  EXPECT_EQ(old, (DateTime{1997, 2, 28, 0, 0, 0}));
}

TEST_F(ViewerTest, TheFilterDialogOfALiveDisplayReopensNothing) {
  start();
  viewer_->main().menus.MenuViewRouter.click();
  const auto* before = viewer_->slot(1).Window.get();
  ui_.expectForm("DateTimeFilterForm", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<DateTimeFilterForm&>(f);
    form.IgnoreDateCheck[1].click();
    form.OKButton.click();
  });
  window(1).menus.MenuViewDateTimeFilter.click();
  EXPECT_FALSE(viewer_->filter.NoEndLimit);
  EXPECT_EQ(viewer_->slot(1).Window.get(), before);
}

}  // namespace
}  // namespace suite::journalviewer
