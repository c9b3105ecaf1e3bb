#include "suite/servers/JournalServer/LogSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "suite/servers/JournalServer/LogDatabase.h"

namespace suite::journal {
namespace {

using platform::registry::Hive;
using namespace std::chrono;

TimePoint Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvjournal.XXXXXX";
    root_ = ::mkdtemp(templ);
    store_ = std::make_unique<platform::registry::SettingsStore>(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::optional<std::uint32_t> number(const char* section, const char* name) {
    return store_->number(Hive::CurrentUser, std::string(kSettingsKey) + "\\" + section, name);
  }
  std::filesystem::path root_;
  std::unique_ptr<platform::registry::SettingsStore> store_;
};

TEST_F(Settings, AFirstStartWritesEveryDefault) {
  auto s = LogSettings::Load(*store_, "/x/LogData 5Mar2014 071503 UT.mdb");
  for (const auto& e : kCatalogue) EXPECT_EQ(number("LogFlags", e.key), 1u) << e.key;
  for (const auto& k : kBoardKinds) EXPECT_EQ(number("BoardLogFlags", k.key), k.defaultOn ? 1u : 0u) << k.key;
  EXPECT_EQ(number("BoardLogFlags", "BoardMemory"), 0u);
  EXPECT_EQ(number("Database", "PurgeType"), 3u);
  EXPECT_EQ(number("Database", "PurgeTime"), 1u);
  EXPECT_EQ(store_->text(Hive::CurrentUser, std::string(kSettingsKey) + "\\Database", "Filename"),
            "/x/LogData 5Mar2014 071503 UT.mdb");
  EXPECT_EQ(s.flagBits(), 0x3FF & ~0x008);
  // BoardMemory off, every other kind on.
  EXPECT_EQ(s.boardKindMask(), 0x3D);
}

TEST_F(Settings, PurgeValuesAndFlagsAsStored) {
  struct Case {
    std::optional<std::uint32_t> type, time;
    std::uint16_t wantType, wantTime;
  };
  const Case cases[] = {
      {std::nullopt, 5, 3, 1},  // a time without a type: both defaults
      {2, std::nullopt, 3, 1},
      {0, 7, 3, 1},
      {2, 30, 2, 30},
      {9, 4, 9, 4},  // kept as stored; the purge then deletes nothing
      // A type held as 0 in its 16 bits, and a time of -1, are none: both defaults.
      {0x6417'0000u, 7, 3, 1},
      {2, 0xFFFF'FFFFu, 3, 1},
  };
  for (const auto& c : cases) {
    store_->deleteTree(Hive::CurrentUser, "Software");
    const std::string db = std::string(kSettingsKey) + "\\Database";
    if (c.type)
      store_->setNumber(Hive::CurrentUser, db, "PurgeType", *c.type);
    if (c.time)
      store_->setNumber(Hive::CurrentUser, db, "PurgeTime", *c.time);
    auto s = LogSettings::Load(*store_, "f");
    EXPECT_EQ(s.purgeType, c.wantType);
    EXPECT_EQ(s.purgeTime, c.wantTime);
    EXPECT_EQ(number("Database", "PurgeType"), c.wantType);
    EXPECT_EQ(number("Database", "PurgeTime"), c.wantTime);
  }
  // A stored flag other than 0 or 1 counts as on; saving writes 0 or 1.
  store_->setNumber(Hive::CurrentUser, std::string(kSettingsKey) + "\\LogFlags", "CardWatch", 7);
  auto s = LogSettings::Load(*store_, "f");
  EXPECT_TRUE(s.on(TableKind::Board));
  s.setFlagBits(0x3FF);
  s.Save(*store_);
  EXPECT_EQ(number("LogFlags", "CardWatch"), 1u);
  EXPECT_EQ(number("BoardLogFlags", "BoardMemory"), 1u);
  EXPECT_EQ(LogSettings::Load(*store_, "f").flagBits(), 0x3FF);
}

TEST(LogFileNames, StampedWithTheUtcStartAndEnd) {
  const auto start = Utc(2014, 3, 5, 7, 15, 3);
  const auto file = NewFileName("/r/BIN/logdata", start);
  EXPECT_EQ(file, "/r/BIN/logdata/LogData 5Mar2014 071503 UT.mdb");
  EXPECT_EQ(ClosedFileName(file, Utc(2014, 3, 6, 12, 0, 0)),
            "/r/BIN/logdata/LogData 5Mar2014 071503 UT-6Mar2014 120000 UT.mdb");
  EXPECT_EQ(Stamp(Utc(2032, 12, 31, 23, 59, 59)), "31Dec2032 235959 UT");
  // File times: 100-ns units since 1601.
  const auto ft = ToFileTime(start + milliseconds(250));
  EXPECT_EQ(FromFileTime(ft), start + milliseconds(250));
  EXPECT_EQ(ft / 10'000 % 1'000, 250u);
}

// A notified time is any 64-bit file time: those the clock cannot hold (before 1677, after
// 2262) become its nearest time instead of overflowing.
TEST(LogFileNames, FileTimesBeyondTheClockBecomeItsNearestTime) {
  // Within one file-time tick of the clock's ends.
  const auto first = system_clock::time_point::min(), last = system_clock::time_point::max();
  for (std::uint64_t before : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{20'000'000'000'000'000}})
    EXPECT_LT(FromFileTime(before) - first, nanoseconds(100)) << before;
  for (std::uint64_t after :
       {std::uint64_t{0x7FFF'FFFF'FFFF'FFFF}, std::uint64_t{0x8000'0000'0000'0000}, ~std::uint64_t{0}})
    EXPECT_LT(last - FromFileTime(after), nanoseconds(100)) << after;
  // Times the clock holds, up to its last second, convert as they are.
  for (const auto when : {Utc(2262, 4, 11, 23, 47, 16), Utc(1678, 1, 1, 0, 0, 0), Utc(1677, 9, 22, 0, 0, 0)})
    EXPECT_EQ(FromFileTime(ToFileTime(when)), when);
  EXPECT_EQ(LocalDateTime(FromFileTime(~std::uint64_t{0})).substr(0, 4), "2262");
}

// The stopped clock the tests give the server.
TEST(LogFileNames, AStoppedClockIsAUtcTimeToTheSecond) {
  EXPECT_EQ(ParseUtc("2014-03-05T07:15:03Z"), Utc(2014, 3, 5, 7, 15, 3));
  EXPECT_EQ(ParseUtc("2032-02-29T23:59:59Z"), Utc(2032, 2, 29, 23, 59, 59));
  // The clock's last second; after it, and long before 1970, no time point exists.
  EXPECT_EQ(ParseUtc("2262-04-11T23:47:16Z"), std::chrono::system_clock::from_time_t(9223372036));
  for (const char* beyond :
       {"2262-04-11T23:47:17Z", "4032-02-29T23:59:59Z", "9999-12-31T23:59:59Z", "0001-01-01T00:00:00Z"})
    EXPECT_FALSE(ParseUtc(beyond)) << beyond;
  for (const char* bad :
       {"", "2014-03-05 07:15:03", "2014-03-05T07:15:03", "2014-03-05T07:15:03+01", "14-03-05T07:15:03Z",
        "2014-13-05T07:15:03Z", "2014-02-30T07:15:03Z", "2014-03-05T24:00:00Z", "2014-03-05T07:60:03Z",
        "2014-03-05T07:15:03Zx", "2014-0a-05T07:15:03Z", "-014-03-05T07:15:03Z"})
    EXPECT_FALSE(ParseUtc(bad)) << bad;
}

TEST(LogFileNames, BoardNameRows) {
  struct Case {
    const char* name;
    bool redundant;
    const char* row;
  };
  const Case cases[] = {
      {"AB CD", true, "AB-R      "},     {"MAIN", false, "MAIN      "}, {"VERYLONGBOARDNAME", true, "VERYLONGBO"},
      {"NINECHARS", true, "NINECHARS-"}, {"", false, "          "},
  };
  for (const auto& c : cases) EXPECT_EQ(BoardNameRow(c.name, c.redundant), c.row) << c.name;
}

}  // namespace
}  // namespace suite::journal
