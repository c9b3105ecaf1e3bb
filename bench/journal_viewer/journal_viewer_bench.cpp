// Opening a router-status display of a log of a million records and paging from its first
// page to its last, against one plain scan of the same table in the same run; and the All
// Events merge of five tables of 10000 records each, against one INSERT ... SELECT of 50,000
// rows in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/JournalViewer/Viewer.h"
#include "suite/JournalViewer/test/LogFixture.h"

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
  // The display's time as a share of one plain scan measured in the same run.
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

BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllEventsMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndPageToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
