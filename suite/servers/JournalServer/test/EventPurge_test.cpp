#include "suite/servers/JournalServer/EventPurge.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "suite/servers/JournalServer/LogDatabase.h"
#include "suite/servers/JournalServer/LogTable.h"

namespace suite::journal {
namespace {

using namespace std::chrono;

// A local time of this machine's zone.
TimePoint Local(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&tm));
}

class Purge : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvpurge.XXXXXX";
    dir_ = ::mkdtemp(templ);
    db_ = LogDatabase::OpenFile(dir_ / "LogData.mdb");
    router_ = std::make_unique<LogTable>(*db_, TableKind::Router);
    errors_ = std::make_unique<LogTable>(*db_, TableKind::Error);
  }
  void TearDown() override {
    router_.reset();
    errors_.reset();
    db_.reset();
    std::filesystem::remove_all(dir_);
  }
  void row(LogTable& t, TimePoint when) {
    if (t.kind() == TableKind::Router)
      t.Append(ToFileTime(when), {1, 2, 3, 4, 5, 6});
    else
      t.Append(ToFileTime(when), {-1, 0, 1}, std::string_view("", 1));
  }
  std::int64_t count(const char* table) {
    return *db_->prepare(std::string("SELECT count(*) FROM \"") + table + "\"").singleInteger();
  }
  EventPurge purge() {
    return EventPurge([this] { return now_; }, [this] { return std::pair{type_, time_}; });
  }

  std::filesystem::path dir_;
  std::unique_ptr<platform::db::Database> db_;
  std::unique_ptr<LogTable> router_, errors_;
  TimePoint now_ = Local(2014, 3, 12, 7, 15, 3);
  std::uint16_t type_ = kPurgeWeeks, time_ = 1;
};

TEST_F(Purge, TheCutOffIsAFourDigitLocalTimeBoundAsAValue) {
  struct Case {
    std::uint16_t type, time;
    const char* cutoff;
  };
  const Case cases[] = {
      {kPurgeWeeks, 1, "2014-03-05 07:15:03"},
      {kPurgeDays, 30, "2014-02-10 07:15:03"},
      {kPurgeHours, 8, "2014-03-11 23:15:03"},
      {kPurgeHours, 0, "2014-03-12 07:15:03"},
  };
  for (const auto& c : cases) {
    type_ = c.type;
    time_ = c.time;
    auto p = purge();
    EXPECT_TRUE(p.Step(db_.get()));  // finds "Router Status"
    EXPECT_TRUE(p.Step(db_.get()));  // the cut-off
    EXPECT_EQ(p.cutoff(), c.cutoff);
    EXPECT_FALSE(p.Step(db_.get(), true));
    EXPECT_FALSE(p.holdsStatements());
  }
}

TEST_F(Purge, ThreeOldRowsTakeEightStepsAndNewerRowsStay) {
  for (int i = 0; i < 3; ++i) row(*router_, now_ - days(8) - minutes(i));
  row(*router_, now_ - days(6));
  auto p = purge();
  int steps = 0;
  bool more;
  do {
    more = p.Step(db_.get());
    ++steps;
  } while (more && p.step() != 1);
  // Find the table, the cut-off, open, three deletions, the end, the close: each "more".
  EXPECT_TRUE(more);
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(count("Router Status"), 1);
}

TEST_F(Purge, AgeZeroDeletesAllOlderRowsAndTheWholePassEnds) {
  type_ = kPurgeHours;
  time_ = 0;
  row(*router_, now_ - seconds(1));
  row(*router_, now_);  // not older than now
  row(*errors_, now_ - hours(1));
  auto p = purge();
  int steps = 0;
  while (p.Step(db_.get())) ASSERT_LT(++steps, 100);
  EXPECT_EQ(count("Router Status"), 1);
  EXPECT_EQ(count("Error Status"), 0);
  EXPECT_EQ(p.step(), 0);
}

TEST_F(Purge, AnUnknownPurgeTypeDeletesNothing) {
  type_ = 9;
  row(*router_, Local(2000, 1, 1, 0, 0, 0));
  auto p = purge();
  while (p.Step(db_.get())) {
  }
  EXPECT_EQ(count("Router Status"), 1);
}

TEST_F(Purge, RowsOfOneCenturyArePurgedInTheNext) {
  now_ = Local(2032, 1, 20, 10, 0, 0);
  row(*router_, Local(2031, 12, 30, 10, 0, 0));
  row(*router_, Local(1999, 12, 30, 10, 0, 0));
  auto p = purge();
  while (p.Step(db_.get())) {
  }
  EXPECT_EQ(count("Router Status"), 0);
}

// The purge count is a client's 16-bit number: 65,535 weeks reach back before the clock's first
// time (1677), which is then the cut-off, and a row notified with a file time of 1601 stays.
TEST_F(Purge, AnAgeBeforeTheClocksFirstTimeCutsOffAtItAndDeletesNothingNewer) {
  type_ = kPurgeWeeks;
  time_ = 65535;
  row(*router_, now_ - days(8));
  router_->Append(0, {1, 2, 3, 4, 5, 6});
  auto p = purge();
  int steps = 0;
  while (p.Step(db_.get())) {
    ASSERT_LT(++steps, 100);
    if (p.step() == 4) {
      EXPECT_EQ(p.cutoff(), LocalDateTime(system_clock::time_point::min()));
    }
  }
  EXPECT_EQ(count("Router Status"), 2);
  // Hours, days and weeks just inside the clock's reach count back from now as before.
  now_ = Local(1700, 1, 1, 0, 0, 0);
  type_ = kPurgeDays;
  time_ = 1;
  auto q = purge();
  while (q.Step(db_.get())) {
    if (q.step() == 4) {
      EXPECT_EQ(q.cutoff(), "1699-12-31 00:00:00");
    }
  }
}

TEST_F(Purge, StoppingMidTableFreesTheStatementsAndDeletesNoMore) {
  for (int i = 0; i < 3; ++i) row(*router_, now_ - days(8));
  auto p = purge();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(p.Step(db_.get()));  // one row deleted
  EXPECT_TRUE(p.holdsStatements());
  EXPECT_FALSE(p.Step(db_.get(), true));
  EXPECT_FALSE(p.holdsStatements());
  EXPECT_EQ(p.step(), 0);
  EXPECT_EQ(count("Router Status"), 2);
}

TEST_F(Purge, APassStartsAtMostOncePerClockHour) {
  row(*router_, now_ - days(8));
  auto p = purge();
  // The first idle moment begins a pass; it runs to its end.
  int calls = 1;
  while (p.Idle(db_.get())) ++calls;
  EXPECT_GT(calls, 1);
  EXPECT_EQ(count("Router Status"), 0);
  // The same clock hour: nothing.
  row(*router_, now_ - days(8));
  now_ += minutes(30);
  EXPECT_FALSE(p.Idle(db_.get()));
  EXPECT_EQ(count("Router Status"), 1);
  EXPECT_EQ(p.nextPassTime(), Local(2014, 3, 12, 8, 0, 0));
  // The next hour: a pass; without a database: none.
  now_ += hours(1);
  EXPECT_FALSE(p.Idle(nullptr));
  while (p.Idle(db_.get())) {
  }
  EXPECT_EQ(count("Router Status"), 0);
}

TEST_F(Purge, ATableThatExistsOnlyInOtherLetterCaseIsSkipped) {
  router_.reset();
  db_->exec("DROP TABLE \"Router Status\"");
  db_->exec("CREATE TABLE \"router status\"(\"Date/Time\" TEXT)");
  db_->exec("INSERT INTO \"router status\" VALUES('2000-01-01 00:00:00')");
  auto p = purge();
  while (p.Step(db_.get())) {
  }
  EXPECT_EQ(count("router status"), 1);
}

}  // namespace
}  // namespace suite::journal
