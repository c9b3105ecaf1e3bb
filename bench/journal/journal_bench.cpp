// The log server's row path, each figure as a ratio to raw SQLite inserts of the same rows
// with the same schema, pragmas (WAL, synchronous=NORMAL) and as many rows per commit as the
// server's transactions held (the server reports it when it closes a file), in the same run:
//  - over RPC: journalserver subscribed to a stand-in router status server that fires
//    OnStatusChange as fast as the log server answers (32 unanswered at most); committed rows
//    per second, from the first notification sent to the last one answered;
//  - the whole road: router status reports sent as datagrams to the real router status server,
//    whose notifications the log server turns into rows; committed rows per second, from the
//    first report sent to the last row read back from the file. The reports are paced by the
//    rows: at most a few reports' worth of notifications are unanswered at a time, below the
//    status server's bound of unanswered notifications per subscriber;
//  - in the process: rows through the log table's writer;
// then the purge's steps per second over a table of 10^6 rows. Reported, never pass/fail.
// The servers run in an installation root of the run's own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

#include "bench/smoke.h"
#include "bench/suiteInstallation.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/registry/SettingsStore.h"
#include "suite/schema/journal.capnp.h"
#include "suite/servers/JournalServer/EventPurge.h"
#include "suite/servers/JournalServer/LogDatabase.h"
#include "suite/servers/JournalServer/LogTable.h"

namespace {

using namespace suite::journal;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Log = platform::com::ComPtr<suite::schema::LogComponentClass>;

double rawRate = 0, tableRate = 0, rpcRate = 0, roadRate = 0;
// Rows per commit of the server's transactions in the RPC run (its own report).
std::int64_t rowsPerCommit = 1;

// The log server logging the router status table alone, in full mode, over the run's
// installation; stopped and released at the end of the scope.
class LogServer {
 public:
  explicit LogServer(benchmark::State& state) {
    auto& it = cvbench::installation();
    if (!it.ok) {
      state.SkipWithError("the installation failed");
      return;
    }
    platform::registry::SettingsStore store(it.root);
    std::string flagsKey = kSettingsKey;
    flagsKey += "\\LogFlags";
    for (const auto& c : kCatalogue)
      store.setNumber(platform::registry::Hive::CurrentUser, flagsKey, c.key,
                      std::string_view(c.key) == "RouterStatus" ? 1 : 0);
    // The servers the last case killed may still be met once: a few attempts.
    for (int attempt = 0; attempt < 50 && !started_; ++attempt) {
      try {
        log_ = platform::com::CreateInstance<suite::schema::LogComponentClass>("Corvane.Log.Server");
        started_ = log_.call([](auto& c) {
          auto r = c.startLoggingRequest();
          r.setErrorsOnly(0);
          return r;
        }) == platform::com::S_OK;
      } catch (const std::exception&) {
      }
      if (!started_)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!started_)
      state.SkipWithError("the log server did not start logging");
  }
  ~LogServer() {
    if (started_)
      log_.call([](auto& c) { return c.stopLoggingRequest(); });
    log_.Release();
    // Every server ends, so that the next case starts the ones it registers.
    platform::com::testing::killServers(cvbench::installation().root);
  }
  bool started() const { return started_; }
  // The file being written.
  fs::path file() const {
    for (auto& e : fs::directory_iterator(cvbench::installation().root / "BIN" / "logdata"))
      if (e.path().extension() == ".mdb" && e.path().filename().string().find('-') == std::string::npos)
        return e.path();
    return {};
  }

 private:
  Log log_;
  bool started_ = false;
};

// Registers `program` (a path in the build tree) for its classes in the run's installation.
bool Register(const std::string& program) {
  auto& it = cvbench::installation();
  return it.ok && platform::sys::Process::start(cvbench::built(program), {"-RegServer"}).wait().code == 0;
}

// Waits for `condition`, looking every 200 microseconds, at most `bound`.
template <typename F>
bool WaitFor(F&& condition, Clock::duration bound = std::chrono::minutes(5)) {
  const auto deadline = Clock::now() + bound;
  while (!condition()) {
    if (Clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The log server's own report of its router status rows and transactions, from its log.
std::optional<std::pair<std::int64_t, std::int64_t>> ReportedRows() {
  static const std::regex line("\"Router Status\": ([0-9]+) rows in ([0-9]+) transactions");
  std::optional<std::pair<std::int64_t, std::int64_t>> found;
  for (auto& e : fs::directory_iterator(cvbench::installation().root / "run")) {
    if (e.path().extension() != ".log")
      continue;
    std::ifstream in(e.path());
    std::smatch m;
    for (std::string text; std::getline(in, text);)
      if (std::regex_search(text, m, line))
        found = std::pair{std::stoll(m[1]), std::stoll(m[2])};
  }
  return found;
}

void LogServerOverRpc(benchmark::State& state) {
  const long count = state.range(0);
  if (!Register("bench/journal/bench-router-stand-in")) {
    state.SkipWithError("the stand-in did not register");
    return;
  }
  const auto result = cvbench::installation().root / "stand-in.txt";
  fs::remove(result);
  ::setenv("CORVANE_BENCH_NOTIFICATIONS", std::to_string(count).c_str(), 1);
  for (auto _ : state) {
    LogServer server(state);
    if (!server.started())
      return;
    if (!WaitFor([&] { return fs::exists(result); })) {
      state.SkipWithError("the stand-in's notifications were not all answered");
      return;
    }
    long answered = 0;
    double seconds = 0;
    std::ifstream(result) >> answered >> seconds;
    state.SetIterationTime(seconds);
    rpcRate = static_cast<double>(answered) / seconds;
  }
  state.SetItemsProcessed(count);
  if (auto reported = ReportedRows(); reported && reported->second > 0) {
    rowsPerCommit = std::max<std::int64_t>(1, reported->first / reported->second);
    state.counters["rows_per_commit"] = static_cast<double>(reported->first) / static_cast<double>(reported->second);
  }
}

// The rows of "Router Status" in `file` so far (the last row id: rows are only appended), on
// one read-only connection kept for the whole road: a connection opened for every look
// (thousands a second) would take the file's locks and read its schema each time, beside the
// server's writes, work that the raw inserts never meet.
class RowCounter {
 public:
  explicit RowCounter(fs::path file) : file_(std::move(file)) {}
  std::int64_t operator()() {
    try {
      if (!query_) {
        db_ = platform::db::Database::open(file_, platform::db::Database::Mode::ReadOnly);
        query_ = db_->prepare("SELECT coalesce(max(rowid), 0) FROM \"Router Status\"");
      }
      query_->reset();
      const std::int64_t rows = query_->step() ? query_->integer(0) : 0;
      query_->reset();  // no read is left open between looks
      return rows;
    } catch (const std::exception&) {
      query_.reset();
      db_.reset();
      return 0;
    }
  }

 private:
  fs::path file_;
  std::optional<platform::db::Database> db_;
  std::optional<platform::db::Statement> query_;
};

void WholeRoad(benchmark::State& state) {
  const long reports = state.range(0);
  // The real router status server, in place of the stand-in the RPC case registered.
  platform::sys::Process::start(cvbench::built("bench/journal/bench-router-stand-in"), {"-UnregServer"}).wait();
  if (!Register("suite/servers/MatrixStatusServer/matrixstatusserver")) {
    state.SkipWithError("the router status server did not register");
    return;
  }
  constexpr long kInFlight = 4;  // reports whose rows are not all written yet
  const std::int64_t perReport = cvbench::ReportSender::kEntries;
  for (auto _ : state) {
    LogServer server(state);
    if (!server.started())
      return;
    RowCounter routerRows(server.file());
    cvbench::ReportSender sender(cvbench::installation().port);
    // A first report, until its rows come: the status server then serves and the log server
    // has subscribed (a report before that reaches nobody).
    std::int64_t base = 0;
    for (int n = 0; !WaitFor([&] { return (base = routerRows()) > 0; }, std::chrono::milliseconds(200)); ++n) {
      if (n == 50) {
        state.SkipWithError("no report reached the log table");
        return;
      }
      sender.send(0);
    }
    WaitFor([&, last = base]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      auto now = routerRows();
      return std::exchange(last, now) == now;
    });
    base = routerRows();
    const auto start = Clock::now();
    std::int64_t rows = 0;
    // Waits until `want` rows are written; false when they stop growing for 10 seconds (the
    // status server dropped the log server for unanswered notifications: its log says so).
    auto rowsReach = [&](std::int64_t want) {
      auto progress = Clock::now();
      return WaitFor([&] {
               const auto now = routerRows() - base;
               if (now != rows)
                 progress = Clock::now();
               rows = now;
               return rows >= want || Clock::now() - progress > std::chrono::seconds(10);
             }) &&
             rows >= want;
    };
    auto stopped = [&](std::int64_t sent) {
      state.SkipWithError(("the rows stopped at " + std::to_string(rows) + " of " + std::to_string(sent) +
                           " sent; the status servers' logs say why")
                              .c_str());
    };
    for (long k = 1; k <= reports; ++k) {
      if (k > kInFlight && rows < (k - kInFlight) * perReport && !rowsReach((k - kInFlight) * perReport))
        return stopped((k - 1) * perReport);
      sender.send(static_cast<int>(k));
    }
    if (!rowsReach(reports * perReport))
      return stopped(reports * perReport);
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    roadRate = static_cast<double>(rows) / took.count();
  }
  state.SetItemsProcessed(reports * perReport);
}

// Runs the loop of `state`, keeping its rate (items per second) in `rate`.
template <typename Body>
void Timed(benchmark::State& state, double& rate, Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  rate = static_cast<double>(state.iterations()) / std::max(took.count(), 1e-9);
  state.SetItemsProcessed(state.iterations());
}

fs::path Folder() {
  static fs::path folder = [] {
    char templ[] = "/tmp/cvjournalbench.XXXXXX";
    return fs::path(::mkdtemp(templ));
  }();
  return folder;
}

// Raw inserts, as many rows per commit as the server's transactions held.
void RawInserts(benchmark::State& state) {
  const auto file = Folder() / "raw.mdb";
  fs::remove(file);
  auto db = LogDatabase::OpenFile(file);
  db->exec(
      "CREATE TABLE \"Router Status\"(\"Date/Time\" TEXT, \"Milliseconds\" INTEGER, \"Output\" INTEGER, "
      "\"Level\" INTEGER, \"Input\" INTEGER, \"Status Flag\" INTEGER, \"Panel\" INTEGER, \"Response Code\" INTEGER)");
  auto insert = db->prepare("INSERT INTO \"Router Status\" VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  std::int64_t n = 0;
  Timed(state, rawRate, [&] {
    platform::db::Transaction t(*db);
    for (std::int64_t i = 0; i < rowsPerCommit; ++i) {
      insert.reset();
      insert.bind(1, "2014-03-05 07:15:03").bind(2, n % 1000);
      for (int c = 3; c <= 8; ++c) insert.bind(c, n + c);
      insert.run();
      ++n;
    }
    t.commit();
  });
  rawRate *= static_cast<double>(rowsPerCommit);
  state.SetItemsProcessed(n);
}

void LogTableRows(benchmark::State& state) {
  const auto file = Folder() / "log.mdb";
  fs::remove(file);
  auto db = LogDatabase::OpenFile(file);
  LogTable table(*db, TableKind::Router);
  std::uint64_t fileTime = ToFileTime(std::chrono::system_clock::now());
  std::int64_t n = 0;
  Timed(state, tableRate, [&] {
    table.Append(fileTime + static_cast<std::uint64_t>(n) * 10'000, {n & 0x7FFF, 1, 2, 3, 4, 0});
    ++n;
  });
}

void PurgeSteps(benchmark::State& state) {
  const auto file = Folder() / "purge.mdb";
  fs::remove(file);
  auto db = LogDatabase::OpenFile(file);
  { LogTable table(*db, TableKind::Router); }
  {
    platform::db::Transaction t(*db);
    auto insert = db->prepare("INSERT INTO \"Router Status\" VALUES('2000-01-01 00:00:00', 0, ?1, 0, 0, 0, 0, 0)");
    for (int i = 0; i < 1'000'000; ++i) {
      insert.reset();
      insert.bind(1, i);
      insert.run();
    }
    t.commit();
  }
  EventPurge purge([] { return std::chrono::system_clock::now(); },
                   [] {
                     return std::pair<std::uint16_t, std::uint16_t>{kPurgeHours, 1};
                   });
  for (auto _ : state) {
    if (!purge.Step(db.get()))
      purge = EventPurge([] { return std::chrono::system_clock::now(); },
                         [] {
                           return std::pair<std::uint16_t, std::uint16_t>{kPurgeHours, 1};
                         });
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(LogServerOverRpc)->Arg(20'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WholeRoad)->Arg(1'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RawInserts)->Unit(benchmark::kMicrosecond);
BENCHMARK(LogTableRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(PurgeSteps)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (rawRate > 0) {
    std::printf("raw inserts: %.0f rows/s at %lld rows per commit\n", rawRate, static_cast<long long>(rowsPerCommit));
    if (rpcRate > 0)
      std::printf("notifications over RPC to committed rows: %.0f rows/s, ratio to raw inserts %.2f\n", rpcRate,
                  rpcRate / rawRate);
    if (roadRate > 0)
      std::printf("the whole road, datagrams to committed rows: %.0f rows/s, ratio to raw inserts %.2f\n", roadRate,
                  roadRate / rawRate);
    if (tableRate > 0)
      std::printf("rows through the log table in the process: ratio to raw inserts %.2f\n", tableRate / rawRate);
  }
  std::filesystem::remove_all(Folder());
  return 0;
}
