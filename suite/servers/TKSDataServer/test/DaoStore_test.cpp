#include "suite/servers/TKSDataServer/DaoStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/db/Database.h"
#include "suite/lib/common/InstallationFolders.h"

namespace suite::tksdata {
namespace {

class DaoStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvdao.XXXXXX";
    root_ = ::mkdtemp(templ);
    ::setenv("CORVANE_ROOT", root_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // A database "Log" with table "Events" (a date, a number and a blob).
  std::int32_t makeTable(DaoStore& store) {
    store.DatabaseCreate("Log");
    auto t = store.TableCreate("Events");
    store.CreateField(t, "When", 8, 8, 0);
    store.CreateField(t, "Number", 3, 2, 0);
    store.CreateField(t, "Text", 11, 0, 0);
    store.TableAppend(t);
    return t;
  }
  void addRow(DaoStore& store, std::int32_t t, std::int64_t number, const std::string& text) {
    auto rs = store.RecordSetTableOpen(t, 1, 0);
    store.AddNew(rs);
    store.SetFieldValue(rs, 0, {FieldValue::Kind::Text, 0, 0, DateText(46000.5)});
    store.SetFieldValue(rs, 1, {FieldValue::Kind::Integer, number, 0, {}});
    store.SetFieldValue(rs, 2, {FieldValue::Kind::Blob, 0, 0, text});
    store.Update(rs);
    store.RecordSetClose(rs);
  }
  platform::db::Database file(const char* name) {
    return platform::db::Database::open(suite::common::DataFolder() / (std::string(name) + ".mdb"),
                                        platform::db::Database::Mode::ReadOnly);
  }

  std::filesystem::path root_;
};

TEST_F(DaoStoreTest, NamesThatAreNotPlainAreRefusedBeforeAnyFile) {
  DaoStore store;
  for (const char* name : {"../x", "a/b", "c:d", "..", "", "x\\y"}) {
    EXPECT_THROW(store.DatabaseCreate(name), DaoFailure) << name;
    EXPECT_THROW(store.DatabaseExists(name), DaoFailure) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "x.mdb"));
  EXPECT_FALSE(std::filesystem::exists(suite::common::DataFolder()));
}

TEST_F(DaoStoreTest, RowsAreCommittedWithTheirBytesAndTypes) {
  DaoStore store;
  auto t = makeTable(store);
  addRow(store, t, 7, std::string(300, 'e'));
  addRow(store, t, -2, std::string("a\0b", 3));
  auto db = file("Log");
  auto s = db.prepare("SELECT \"When\", \"Number\", length(\"Text\"), typeof(\"Text\") FROM \"Events\" ORDER BY rowid");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.text(0), "2025-12-09 12:00:00");
  EXPECT_EQ(s.integer(1), 7);
  EXPECT_EQ(s.integer(2), 300);
  EXPECT_EQ(s.text(3), "blob");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.integer(1), -2);
  EXPECT_EQ(s.integer(2), 3);
  EXPECT_EQ(store.GetTableDefCount(), 1);
  EXPECT_EQ(store.GetTableDefName(0), "Events");
  EXPECT_THROW(store.GetTableDefName(1), DaoFailure);
}

TEST_F(DaoStoreTest, ACursorWalksTheRowsBetweenItsEnds) {
  DaoStore store;
  auto t = makeTable(store);
  auto empty = store.RecordSetTableOpen(t, 1, 0);
  EXPECT_TRUE(store.IsBOF(empty) && store.IsEOF(empty));
  EXPECT_THROW(store.Delete(empty), DaoFailure);
  for (int i = 1; i <= 3; ++i) addRow(store, t, i, "x");
  auto rs = store.RecordSetTableOpen(t, 1, 0);
  EXPECT_FALSE(store.IsBOF(rs));
  store.MoveNext(rs);
  store.MoveNext(rs);
  store.MoveNext(rs);
  EXPECT_TRUE(store.IsEOF(rs));
  EXPECT_THROW(store.MoveNext(rs), DaoFailure);
  store.MoveLast(rs);
  store.Delete(rs);
  store.MoveFirst(rs);
  // Changing a field of the current row.
  store.SetFieldValue(rs, 1, {FieldValue::Kind::Integer, 40, 0, {}});
  store.Update(rs);
  auto db = file("Log");
  auto s = db.prepare("SELECT group_concat(\"Number\") FROM \"Events\"");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.text(0), "40,2");
  EXPECT_THROW(store.SetFieldValue(rs, 3, {}), DaoFailure);
}

TEST_F(DaoStoreTest, QueriesAreStoredRunAndCountedAndHandlesEndWithTheirDatabase) {
  DaoStore store;
  auto t = makeTable(store);
  addRow(store, t, 1, "x");
  auto q = store.QueryDefCreate("Bump", "UPDATE \"Events\" SET \"Number\" = \"Number\" + 1");
  EXPECT_FALSE(store.QueryDefExists("Bump"));
  store.QueryDefAppend(q);
  EXPECT_TRUE(store.QueryDefExists("Bump"));
  store.QueryDefExecute(q, 0);
  EXPECT_EQ(store.GetQueryDefCount(), 1);
  EXPECT_EQ(store.GetQueryDefName(0), "Bump");
  auto select = store.QueryDefCreate("All", "SELECT * FROM \"Events\"");
  auto rs = store.RecordSetQueryDefOpen(select, 4, 0);
  EXPECT_FALSE(store.IsEOF(rs));
  EXPECT_THROW(store.AddNew(rs), DaoFailure);
  EXPECT_THROW(store.QueryDefCreate("Broken", "SELEC nothing"), std::exception);
  store.DatabaseClose();
  EXPECT_THROW(store.IsEOF(rs), DaoFailure);
  EXPECT_THROW(store.TableClose(t), DaoFailure);
  store.DatabaseOpen("Log");
  auto again = store.QueryDefOpen("Bump");
  store.QueryDefExecute(again, 0);
  auto db = file("Log");
  EXPECT_EQ(db.prepare("SELECT \"Number\" FROM \"Events\"").singleInteger(), 3);
}

TEST_F(DaoStoreTest, CompactingKeepsTheRowsAndRefusesAMissingDatabase) {
  DaoStore store;
  auto t = makeTable(store);
  for (int i = 0; i < 50; ++i) addRow(store, t, i, std::string(1000, 'z'));
  store.DatabaseClose();
  store.CompactDatabase("Log");
  EXPECT_EQ(file("Log").prepare("SELECT count(*) FROM \"Events\"").singleInteger(), 50);
  EXPECT_FALSE(std::filesystem::exists(suite::common::DataFolder() / "Log.mdb.compact"));
  EXPECT_THROW(store.CompactDatabase("Missing"), DaoFailure);
}

TEST_F(DaoStoreTest, NamesReachSqliteQuotedAndFieldTypesAreChecked) {
  DaoStore store;
  store.DatabaseCreate("Odd");
  auto t = store.TableCreate("a \"quoted\"; DROP TABLE x");
  store.CreateField(t, "f\"", 10, 50, 0);
  EXPECT_THROW(store.CreateField(t, "g", 99, 0, 0), DaoFailure);
  EXPECT_THROW(store.CreateField(t, std::string("h\x01", 2), 3, 0, 0), DaoFailure);
  store.TableAppend(t);
  EXPECT_TRUE(store.TableExists("a \"quoted\"; DROP TABLE x"));
  EXPECT_THROW(store.TableCreate("sqlite_master2"), DaoFailure);
}

}  // namespace
}  // namespace suite::tksdata
