// The log server's row path: router status events turned into committed rows of the
// "Router Status" table, one transaction per row as the server commits each notification
// before answering it, as a ratio to raw SQLite inserts of the same rows with the same
// schema, pragmas (WAL, synchronous=NORMAL) and rows per commit, in the same run. Then the
// purge's steps per second over a table of 10^6 rows. Reported, never pass/fail.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/db/Transaction.h"
#include "suite/JournalServer/EventPurge.h"
#include "suite/JournalServer/LogDatabase.h"
#include "suite/JournalServer/LogTable.h"

namespace {

using namespace suite::journal;
namespace fs = std::filesystem;

double rawRate = 0, tableRate = 0;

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
    insert.reset();
    insert.bind(1, "2014-03-05 07:15:03").bind(2, n % 1000);
    for (int c = 3; c <= 8; ++c) insert.bind(c, n + c);
    insert.run();
    t.commit();
    ++n;
  });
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

BENCHMARK(RawInserts)->Unit(benchmark::kMicrosecond);
BENCHMARK(LogTableRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(PurgeSteps)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (rawRate > 0 && tableRate > 0)
    std::printf("router status rows through the log table / raw inserts (1 row per commit): %.2f\n",
                tableRate / rawRate);
  std::filesystem::remove_all(Folder());
  return 0;
}
