#include "suite/servers/JournalServer/LogDatabase.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace suite::journal {
namespace {

namespace fs = std::filesystem;

class Closing : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvlogdb.XXXXXX";
    dir_ = ::mkdtemp(templ);
    file_ = dir_ / "LogData 5Mar2014 071503 UT.mdb";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::unique_ptr<platform::db::Database> withRows(int n) {
    auto db = LogDatabase::OpenFile(file_);
    LogTable t(*db, TableKind::Error);
    for (int i = 0; i < n; ++i) t.Append(ToFileTime(std::chrono::system_clock::now()), {-1, 0, 2}, "x");
    return db;
  }
  std::int64_t count() {
    auto db = platform::db::Database::open(file_, platform::db::Database::Mode::ReadOnly);
    return *db.prepare("SELECT count(*) FROM \"Error Status\"").singleInteger();
  }
  fs::path dir_, file_;
};

TEST_F(Closing, ACompactedFileKeepsEveryRowAndLeavesNoLog) {
  EXPECT_TRUE(LogDatabase::Compact(withRows(50), file_));
  EXPECT_EQ(count(), 50);
  EXPECT_FALSE(fs::exists(file_.string() + "-wal"));
  EXPECT_FALSE(fs::exists(dir_ / "tmpdb.mdb"));
}

TEST_F(Closing, ACompactionThatFailsLeavesTheFileWhole) {
  // A tmpdb.mdb that cannot be removed: a folder that holds a file.
  fs::create_directories(dir_ / "tmpdb.mdb");
  std::ofstream(dir_ / "tmpdb.mdb" / "in") << "x";
  EXPECT_FALSE(LogDatabase::Compact(withRows(5), file_));
  EXPECT_EQ(count(), 5);
}

TEST_F(Closing, AnExistingTableIsAppendedToUnchanged) {
  {
    auto db = LogDatabase::OpenFile(file_);
    // The same columns and one more of someone else's.
    db->exec(
        "CREATE TABLE \"Router Status\"(\"Date/Time\" TEXT, \"Milliseconds\" INTEGER, \"Output\" INTEGER, "
        "\"Level\" INTEGER, \"Input\" INTEGER, \"Status Flag\" INTEGER, \"Panel\" INTEGER, \"Response Code\" "
        "INTEGER, \"Note\" TEXT)");
    db->exec("INSERT INTO \"Router Status\" VALUES('2014-03-05 07:15:03', 0, 1, 1, 1, 1, 1, 1, 'old')");
    LogTable t(*db, TableKind::Router);
    t.Append(ToFileTime(std::chrono::system_clock::now()), {12, 2, 5, 0, 0, 0});
  }
  auto db = platform::db::Database::open(file_, platform::db::Database::Mode::ReadOnly);
  auto q = db.prepare(
      "SELECT \"Output\", \"Level\", \"Input\", ifnull(\"Note\", '-') FROM \"Router Status\" ORDER BY rowid");
  std::vector<std::string> rows;
  while (q.step()) rows.push_back(q.text(0) + " " + q.text(1) + " " + q.text(2) + " " + q.text(3));
  EXPECT_EQ(rows, (std::vector<std::string>{"1 1 1 old", "12 2 5 -"}));
}

}  // namespace
}  // namespace suite::journal
