#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/Transaction.h"

namespace platform::db {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("db_test_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(DatabaseTest, BoundTextIsStoredVerbatimNeverAsSql) {
  auto db = Database::open(dir_ / "a.db");
  db.enableWal();
  db.exec("CREATE TABLE t(name TEXT)");
  const std::string hostile = "x'); DROP TABLE t; --";
  db.prepare("INSERT INTO t VALUES (?1)").bind(1, hostile).run();
  auto select = db.prepare("SELECT name FROM t");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), hostile);
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
  auto db = Database::open(dir_ / "a.db");
  db.exec("CREATE TABLE t(v INTEGER)");
  {
    Transaction tx(db);
    db.prepare("INSERT INTO t VALUES (1)").run();
  }
  {
    Transaction tx(db);
    db.prepare("INSERT INTO t VALUES (2)").run();
    tx.commit();
  }
  EXPECT_EQ(db.prepare("SELECT sum(v) FROM t").singleInteger(), 2);
}

TEST_F(DatabaseTest, ReadOnlyConnectionRefusesWrites) {
  Database::open(dir_ / "a.db").exec("CREATE TABLE t(v INTEGER)");
  auto db = Database::open(dir_ / "a.db", Database::Mode::ReadOnly);
  EXPECT_TRUE(db.readOnly());
  try {
    db.exec("INSERT INTO t VALUES (1)");
    FAIL() << "write succeeded";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.readOnly());
  }
}

TEST_F(DatabaseTest, MissingFileIsAnErrorWithoutCreate) {
  EXPECT_THROW(Database::open(dir_ / "none.db", Database::Mode::ReadWrite), DbError);
}

}  // namespace
}  // namespace platform::db
