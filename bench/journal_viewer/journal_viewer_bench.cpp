// Live router events added to a router display during full status sweeps of the sample
// facility (5 outputs x 3 levels, every entry a change), as a ratio to MatrixStatusCtl's own
// event rate in the same run (the viewer's formatting and grid cost). Opening a router-status display of a log of a million records and paging from its first
// page to its last, against the same count, first page and skip to the last page done plainly
// on the log in the same run (and, for reference, one plain scan of every record); and the All
// Events merge of five tables of 10000 records each, against one INSERT ... SELECT of 50,000
// rows in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/routerSweeps.h"
#include "bench/smoke.h"
#include "bench/suiteInstallation.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/programs/JournalViewer/Viewer.h"
#include "suite/programs/JournalViewer/test/LogFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace suite::journalviewer;
constexpr int kRecords = 1'000'000;

const fs::path& Log() {
  // The installation root lives as long as the run.
  struct Root {
    fs::path path = fs::temp_directory_path() / ("journal_viewer_bench_" + std::to_string(::getpid()));
    ~Root() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static const Root root;
  static const fs::path file = [] {
    const auto& dir = root.path;
    fs::create_directories(dir / "BIN" / "logdata");
    ::setenv("CORVANE_ROOT", dir.c_str(), 1);
    auto path = dir / "BIN" / "logdata" / "LogData bench.mdb";
    auto db = platform::db::Database::open(path);
    db.exec(
        "CREATE TABLE \"Router Status\"(\"Date/Time\" TEXT, \"Milliseconds\" INTEGER, \"Output\" INTEGER, "
        "\"Level\" INTEGER, \"Input\" INTEGER, \"Status Flag\" INTEGER, \"Panel\" INTEGER, \"Response Code\" "
        "INTEGER)");
    platform::db::Transaction t(db);
    auto s = db.prepare("INSERT INTO \"Router Status\" VALUES('2014-03-12 07:15:03', ?1, ?2, 0, 3, 1, 0, 0)");
    for (int i = 0; i < kRecords; ++i) {
      s.reset();
      s.bind(1, std::int64_t{i % 1000});
      s.bind(2, std::int64_t{i % 7});
      s.run();
    }
    s.reset();
    t.commit();
    return path;
  }();
  return file;
}

// One plain scan of the table: every record stepped, one column read.
double PlainScanSeconds() {
  auto db = platform::db::Database::open(Log(), platform::db::Database::Mode::ReadOnly);
  const auto start = std::chrono::steady_clock::now();
  auto s = db.prepare("SELECT * FROM \"Router Status\"");
  std::int64_t sum = 0;
  while (s.step()) sum += s.integer(2);
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The display's own work done plainly on the log: the records counted, the first page read,
// then the last page read by skipping to it (a page: the 255 rows a display holds).
double PlainJumpSeconds() {
  constexpr std::int64_t kPage = 255;
  auto db = platform::db::Database::open(Log(), platform::db::Database::Mode::ReadOnly);
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t count = db.prepare("SELECT count(*) FROM \"Router Status\"").singleInteger().value_or(0);
  std::int64_t sum = 0;
  for (std::int64_t first : {std::int64_t{0}, std::max<std::int64_t>(0, count - kPage)}) {
    auto s = db.prepare("SELECT * FROM \"Router Status\" LIMIT ?1 OFFSET ?2");
    s.bind(1, kPage);
    s.bind(2, first);
    while (s.step()) sum += s.integer(2);
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainScan(benchmark::State& state) {
  Log();  // made once, outside the measured loop
  for (auto _ : state) benchmark::DoNotOptimize(PlainScanSeconds());
}

void BM_OpenAndPageToTheEnd(benchmark::State& state) {
  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  Viewer::Options o;
  o.links.setLink = [] { return std::make_unique<testing::FixedSet>(); };
  Viewer viewer(std::move(o));
  viewer.main().Show();
  viewer.OpenLogFile(Log());
  const double plain = PlainScanSeconds();
  const double jump = std::min({PlainJumpSeconds(), PlainJumpSeconds(), PlainJumpSeconds()});  // the best of three
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    viewer.SetupAndDisplayGrid("Router Status");
    auto& slot = viewer.slot(1);
    slot.Window->VScroll1.dragThumb(slot.Window->VScroll1.Max());  // the last page
    benchmark::DoNotOptimize(slot.Window->Grid1.TextMatrix(1, 1));
    slot.Window->Unload();
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  // The display's time against the same count, first page and jump to the last page done
  // plainly in the same run; against one plain scan of every record for reference.
  state.counters["ratio_to_plain_jump"] = each / jump;
  state.counters["ratio_to_plain_scan"] = each / plain;
}

// A log with the five event tables, 10000 records each.
const fs::path& MergeLog() {
  static const fs::path file = [] {
    auto path = Log().parent_path() / "LogData merge.mdb";
    auto db = platform::db::Database::open(path);
    db.exec(testing::Slurp(fs::path(CORVANE_VIEWER_TEST_DIR) / "data" / "schema.sql"));
    db.exec("CREATE TABLE \"TKS Errors\"(\"Date/Time\" TEXT, \"Milliseconds\" INTEGER, \"Error Message Size\" "
            "INTEGER, \"Error Message\" BLOB)");
    platform::db::Transaction t(db);
    const char* inserts[] = {
        "INSERT INTO \"Router Status\" VALUES(?1, ?2, 0, 0, 1, 1, 0, 0)",
        "INSERT INTO \"Machine Status\" VALUES(?1, ?2, 0, 1)",
        "INSERT INTO \"CardWatch\" VALUES(?1, ?2, 0, 4, 4, X'0A3F710B')",
        "INSERT INTO \"Error Status\" VALUES(?1, ?2, 0, 0, 4, X'5844495350')",
        "INSERT INTO \"TKS Errors\" VALUES(?1, ?2, 4, X'5844495350')",
    };
    for (const char* sql : inserts) {
      auto s = db.prepare(sql);
      for (int i = 0; i < 10000; ++i) {
        s.reset();
        s.bind(1, "2014-03-12 0" + std::to_string(i / 3600) + ":" + std::to_string(10 + i / 60 % 50) + ":" +
                      std::to_string(10 + i % 50));
        s.bind(2, std::int64_t{i % 1000});
        s.run();
      }
    }
    // The baseline's source: 50,000 router records in one table of the same file.
    db.exec("CREATE TABLE \"Router Fifty\" AS SELECT r.* FROM \"Router Status\" r, (SELECT 1 UNION ALL SELECT 2 "
            "UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5)");
    t.commit();
    return path;
  }();
  return file;
}

// One INSERT ... SELECT of 50,000 rows of the attached log file into a table of a scratch database.
double PlainCopySeconds() {
  const auto scratch = MergeLog().parent_path() / "copy.tmp";
  fs::remove(scratch);
  auto db = platform::db::Database::open(scratch);
  auto attach = db.prepare("ATTACH DATABASE ?1 AS src");
  attach.bind(1, MergeLog().string());
  attach.run();
  db.exec("CREATE TABLE big AS SELECT * FROM src.\"Router Fifty\" WHERE 0");
  const auto start = std::chrono::steady_clock::now();
  db.exec("INSERT INTO big SELECT * FROM src.\"Router Fifty\"");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AllEventsMerge(benchmark::State& state) {
  MergeLog();  // made once, and the installation root named, before the viewer starts
  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  Viewer::Options o;
  o.links.setLink = [] { return std::make_unique<testing::FixedSet>(); };
  o.filterDialog = [](DateFilter&) {};
  Viewer viewer(std::move(o));
  viewer.main().Show();
  viewer.OpenLogFile(MergeLog());
  double plain = 0;
  for (int i = 0; i < 3; ++i) plain += PlainCopySeconds();
  plain /= 3;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    viewer.SetupAndDisplayGrid("All Events");
    auto& slot = viewer.slot(1);
    if (slot.RecordCount != 50000) {
      state.SkipWithError("the merge lost records");
      break;
    }
    slot.Window->Unload();
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  state.counters["ratio_to_one_insert_select"] = each / plain;
}

using cvbench::kLevels;
using cvbench::kOutputs;
constexpr int kInputs = 6;
constexpr int kSweeps = 2;  // reports per round, well below the bound of unanswered calls
double controlRate = 0;

// The active set's names as the display shows them: O0.., L0.., I0.., P0...
class SweepNames final : public NameSource {
 public:
  std::int16_t count(NameCacheSet::Index list) override {
    switch (list) {
      case NameCacheSet::Outputs:
        return kOutputs;
      case NameCacheSet::Levels:
        return kLevels;
      case NameCacheSet::Inputs:
        return kInputs;
      case NameCacheSet::Panels:
        return 2;
      case NameCacheSet::Channels:
        throw std::runtime_error("no master-control description");
      default:
        return 1;
    }
  }
  std::string name(NameCacheSet::Index list, std::int16_t i) override {
    return std::string(1, "BOILPMC"[list]) + std::to_string(i);
  }
  bool redundant(std::int16_t) override { return false; }
};

// MatrixStatusCtl's own events on a headless form's loop.
void BM_MatrixStatusCtlEvents(benchmark::State& state) {
  controlRate = cvbench::matrixStatusCtlRate(state, kSweeps, kInputs);
}

// The same sweeps as rows of a live router display.
void BM_LiveRouterRows(benchmark::State& state) {
  if (!cvbench::installation().ok) {
    state.SkipWithError("installation failed");
    return;
  }
  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  suite::clientkit::WaitingDelivery delivery(ui.loop());
  platform::com::setDelivery(&delivery);
  {
    Viewer::Options o;
    o.links.setLink = [] { return std::make_unique<testing::FixedSet>(); };
    o.links.names = [] { return std::make_unique<SweepNames>(); };
    o.links.feed = ControlFeed;
    o.programName = "JournalViewerBench";
    Viewer viewer(std::move(o));
    viewer.main().Show();
    viewer.SetupAndDisplayGrid("Router Status");
    auto& grid = viewer.slot(1).Window->Grid1;
    int generation = 0;
    long rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      cvbench::sendSweeps(kSweeps, generation, kInputs);
      // The round ends when the last 15 rows all carry the last generation's input: every
      // output on every level of it has come (the previous generation's input differs).
      const std::string input = "I" + std::to_string((generation - 1) % kInputs);
      const bool done = delivery.runUntil(
          [&] {
            const int last = grid.Rows() - 1;
            for (int r = last; r > last - kOutputs * kLevels; --r)
              if (r < 1 || grid.TextMatrix(r, 4) != input)
                return false;
            return true;
          },
          std::chrono::seconds(20));
      if (!done) {
        state.SkipWithError("rows lost");
        break;
      }
      rows += kSweeps * kOutputs * kLevels;
    }
    const double rate = rows / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["rows/s"] = rate;
    if (controlRate > 0)
      state.counters["ratio_to_control_events"] = rate / controlRate;
    viewer.main().unloadAll(platform::ui::unloadMode::FormCode);
  }
  platform::com::setDelivery(nullptr);
}

// The live cases first: they run in the installation root with the suite's servers.
BENCHMARK(BM_MatrixStatusCtlEvents)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(2.0));
BENCHMARK(BM_LiveRouterRows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(2.0));
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllEventsMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndPageToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
