#include "suite/servers/TKSDataServer/DaoStore.h"

#include <cmath>
#include <ctime>
#include <filesystem>

#include "platform/db/Transaction.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/common/InstallationFolders.h"

namespace suite::tksdata {

namespace fs = std::filesystem;
using platform::db::Database;
using platform::db::Statement;
using platform::db::Transaction;

namespace {

// Where query definitions are kept inside a database; not one of its tables.
constexpr const char* kQueryTable = "cv_querydefs";

[[noreturn]] void fail(const std::string& text) {
  throw DaoFailure(text);
}

void bindValue(Statement& s, int index, const FieldValue& v) {
  switch (v.kind) {
    case FieldValue::Kind::Null:
      s.bindNull(index);
      break;
    case FieldValue::Kind::Integer:
      s.bind(index, v.integer);
      break;
    case FieldValue::Kind::Real:
      s.bindDouble(index, v.real);
      break;
    case FieldValue::Kind::Text:
      s.bind(index, std::string_view(v.bytes));
      break;
    case FieldValue::Kind::Blob:
      s.bindBlob(index, v.bytes);
      break;
  }
}

void prepareDatabase(Database& db) {
  db.enableWal();
  db.exec(std::string("CREATE TABLE IF NOT EXISTS ") + kQueryTable + " (name TEXT PRIMARY KEY, sql TEXT NOT NULL)");
}

}  // namespace

std::optional<const char*> ColumnType(std::int16_t fieldType) {
  switch (fieldType) {
    case 3:  // 16-bit integer
    case 4:  // 32-bit integer
      return "INTEGER";
    case 8:   // date, as SQLite's date-time text
    case 10:  // text
      return "TEXT";
    case 11:  // long binary
      return "BLOB";
    default:
      return std::nullopt;
  }
}

std::string DateText(double date) {
  auto seconds = static_cast<std::time_t>(std::llround((date - 25569.0) * 86400.0));
  std::tm t{};
  ::gmtime_r(&seconds, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

fs::path DatabaseFile(const std::string& name) {
  if (!platform::sys::isPlainName(name) || name.find(':') != std::string::npos || name.find("..") != std::string::npos)
    fail("The database name \"" + name + "\" is not a plain name");
  return suite::common::DataFolder() / (name + ".mdb");
}

std::string QuotedName(const std::string& name) {
  if (name.empty())
    fail("A name is empty");
  std::string q = "\"";
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20)
      fail("The name \"" + name + "\" holds a control character");
    q += c;
    if (c == '"')
      q += '"';
  }
  return q + "\"";
}

Database& DaoStore::Db() {
  if (!db_)
    fail("No database is open");
  return *db_;
}

void DaoStore::CompactDatabase(const std::string& name) {
  auto file = DatabaseFile(name);
  if (!fs::exists(file))
    fail("The database \"" + name + "\" does not exist");
  auto temporary = file;
  temporary += ".compact";
  fs::remove(temporary);
  {
    auto db = Database::open(file, Database::Mode::ReadWrite);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    db.prepare("VACUUM INTO ?1").bind(1, std::string_view(temporary.string())).run();
  }
  // The original stays untouched until the compacted copy replaces it whole.
  fs::rename(temporary, file);
  fs::remove(fs::path(file.string() + "-wal"));
  fs::remove(fs::path(file.string() + "-shm"));
}

bool DaoStore::DatabaseExists(const std::string& name) {
  return fs::exists(DatabaseFile(name));
}

void DaoStore::DatabaseCreate(const std::string& name) {
  auto file = DatabaseFile(name);
  if (fs::exists(file))
    fail("The database \"" + name + "\" already exists");
  DatabaseClose();
  fs::create_directories(file.parent_path());
  auto db = Database::open(file, Database::Mode::ReadWriteCreate);
  prepareDatabase(db);
  db_ = std::move(db);
  dbName_ = name;
}

void DaoStore::DatabaseOpen(const std::string& name) {
  auto file = DatabaseFile(name);
  if (!fs::exists(file))
    fail("The database \"" + name + "\" does not exist");
  DatabaseClose();
  auto db = Database::open(file, Database::Mode::ReadWrite);
  prepareDatabase(db);
  db_ = std::move(db);
  dbName_ = name;
}

void DaoStore::DatabaseClose() {
  // What was opened over the database ends with it.
  tables_.clear();
  recordSets_.clear();
  queries_.clear();
  db_.reset();
  dbName_.clear();
}

std::vector<std::string> DaoStore::UserTables() {
  std::vector<std::string> names;
  auto s = Db().prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
      "AND name <> ?1 ORDER BY rowid");
  s.bind(1, std::string_view(kQueryTable));
  while (s.step()) names.push_back(s.text(0));
  return names;
}

std::int32_t DaoStore::GetTableDefCount() {
  return static_cast<std::int32_t>(UserTables().size());
}

std::string DaoStore::GetTableDefName(std::int32_t index) {
  auto names = UserTables();
  if (index < 0 || static_cast<std::size_t>(index) >= names.size())
    fail("There is no table " + std::to_string(index) + "; the database has " + std::to_string(names.size()));
  return names[static_cast<std::size_t>(index)];
}

std::int32_t DaoStore::GetQueryDefCount() {
  return static_cast<std::int32_t>(
      Db().prepare(std::string("SELECT count(*) FROM ") + kQueryTable).singleInteger().value_or(0));
}

std::string DaoStore::GetQueryDefName(std::int32_t index) {
  auto s = Db().prepare(std::string("SELECT name FROM ") + kQueryTable + " ORDER BY rowid LIMIT 1 OFFSET ?1");
  s.bind(1, std::int64_t{index});
  if (index < 0 || !s.step())
    fail("There is no query " + std::to_string(index));
  return s.text(0);
}

bool DaoStore::TableExists(const std::string& name) {
  QuotedName(name);
  for (const auto& t : UserTables())
    if (t == name)
      return true;
  return false;
}

std::int32_t DaoStore::TableOpen(const std::string& name) {
  if (!TableExists(name))
    fail("The table \"" + name + "\" does not exist");
  auto handle = nextHandle_++;
  tables_[handle] = {name, true, {}};
  return handle;
}

std::int32_t DaoStore::TableCreate(const std::string& name) {
  if (TableExists(name))
    fail("The table \"" + name + "\" already exists");
  if (name.rfind("sqlite_", 0) == 0 || name == kQueryTable)
    fail("The table name \"" + name + "\" is reserved");
  auto handle = nextHandle_++;
  tables_[handle] = {name, false, {}};
  return handle;
}

DaoStore::Table& DaoStore::TableOf(std::int32_t handle) {
  auto it = tables_.find(handle);
  if (it == tables_.end())
    fail("The table handle " + std::to_string(handle) + " is not open");
  return it->second;
}

void DaoStore::TableClose(std::int32_t handle) {
  TableOf(handle);
  tables_.erase(handle);
}

void DaoStore::CreateField(std::int32_t handle, const std::string& name, std::int16_t type, std::int32_t,
                           std::int32_t) {
  auto& t = TableOf(handle);
  QuotedName(name);
  auto column = ColumnType(type);
  if (!column)
    fail("The field type " + std::to_string(type) + " is not one of 3, 4, 8, 10 and 11");
  t.fields.push_back({name, *column});
}

void DaoStore::TableAppend(std::int32_t handle) {
  auto& t = TableOf(handle);
  auto& db = Db();
  Transaction tx(db);
  if (!t.exists) {
    if (t.fields.empty())
      fail("The table \"" + t.name + "\" has no fields");
    std::string sql = "CREATE TABLE " + QuotedName(t.name) + " (";
    for (std::size_t i = 0; i < t.fields.size(); ++i)
      sql += (i ? ", " : "") + QuotedName(t.fields[i].name) + " " + t.fields[i].type;
    db.exec(sql + ")");
  } else {
    for (const auto& f : t.fields)
      db.exec("ALTER TABLE " + QuotedName(t.name) + " ADD COLUMN " + QuotedName(f.name) + " " + f.type);
  }
  tx.commit();
  t.exists = true;
  t.fields.clear();
}

std::int32_t DaoStore::RecordSetTableOpen(std::int32_t table, std::int32_t openType, std::int32_t) {
  auto& t = TableOf(table);
  if (!t.exists)
    fail("The table \"" + t.name + "\" has not been appended");
  if (openType != 1 && openType != 2 && openType != 4)
    fail("The open type " + std::to_string(openType) + " is not 1, 2 or 4");
  RecordSet rs;
  rs.table = t.name;
  auto info = Db().prepare("SELECT name FROM pragma_table_info(?1)");
  info.bind(1, std::string_view(t.name));
  while (info.step()) rs.columns.push_back(info.text(0));
  auto handle = nextHandle_++;
  recordSets_[handle] = std::move(rs);
  MoveFirst(handle);
  return handle;
}

std::int32_t DaoStore::RecordSetQueryDefOpen(std::int32_t query, std::int32_t, std::int32_t) {
  auto& q = QueryOf(query);
  RecordSet rs;
  auto s = Db().prepare(q.sql);
  while (s.step()) ++rs.rows;
  auto handle = nextHandle_++;
  recordSets_[handle] = std::move(rs);
  MoveFirst(handle);
  return handle;
}

DaoStore::RecordSet& DaoStore::RecordSetOf(std::int32_t handle) {
  auto it = recordSets_.find(handle);
  if (it == recordSets_.end())
    fail("The record set handle " + std::to_string(handle) + " is not open");
  return it->second;
}

DaoStore::RecordSet& DaoStore::TableRecordSet(std::int32_t handle) {
  auto& rs = RecordSetOf(handle);
  if (rs.table.empty())
    fail("The record set of a query cannot be updated");
  return rs;
}

void DaoStore::RecordSetClose(std::int32_t handle) {
  RecordSetOf(handle);
  recordSets_.erase(handle);
}

void DaoStore::AddNew(std::int32_t handle) {
  auto& rs = TableRecordSet(handle);
  rs.edit = RecordSet::Edit::Add;
  rs.values.clear();
}

void DaoStore::SetFieldValue(std::int32_t handle, std::int32_t ordinal, FieldValue value) {
  auto& rs = TableRecordSet(handle);
  if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= rs.columns.size())
    fail("The record set has no field " + std::to_string(ordinal));
  if (rs.edit == RecordSet::Edit::None) {
    if (!rs.current || rs.bof || rs.eof)
      fail("There is no current record");
    rs.edit = RecordSet::Edit::Change;
  }
  rs.values[ordinal] = std::move(value);
}

void DaoStore::Update(std::int32_t handle) {
  auto& rs = TableRecordSet(handle);
  if (rs.edit == RecordSet::Edit::None)
    fail("Update without AddNew or a changed field");
  auto& db = Db();
  Transaction tx(db);
  if (rs.edit == RecordSet::Edit::Add) {
    std::string names, marks;
    for (const auto& [ordinal, v] : rs.values) {
      names += (names.empty() ? "" : ", ") + QuotedName(rs.columns[static_cast<std::size_t>(ordinal)]);
      marks += (marks.empty() ? "?" : ", ?");
    }
    auto sql = rs.values.empty() ? "INSERT INTO " + QuotedName(rs.table) + " DEFAULT VALUES"
                                 : "INSERT INTO " + QuotedName(rs.table) + " (" + names + ") VALUES (" + marks + ")";
    auto s = db.prepare(sql);
    int i = 1;
    for (const auto& [ordinal, v] : rs.values) bindValue(s, i++, v);
    s.run();
  } else {
    std::string sets;
    for (const auto& [ordinal, v] : rs.values)
      sets += (sets.empty() ? "" : ", ") + QuotedName(rs.columns[static_cast<std::size_t>(ordinal)]) + " = ?";
    auto s = db.prepare("UPDATE " + QuotedName(rs.table) + " SET " + sets + " WHERE rowid = ?");
    int i = 1;
    for (const auto& [ordinal, v] : rs.values) bindValue(s, i++, v);
    s.bind(i, *rs.current);
    s.run();
  }
  tx.commit();
  rs.edit = RecordSet::Edit::None;
  rs.values.clear();
  if (!rs.current)
    MoveFirst(handle);
}

void DaoStore::Delete(std::int32_t handle) {
  auto& rs = TableRecordSet(handle);
  if (!rs.current || rs.bof || rs.eof)
    fail("There is no current record");
  auto& db = Db();
  Transaction tx(db);
  db.prepare("DELETE FROM " + QuotedName(rs.table) + " WHERE rowid = ?1").bind(1, *rs.current).run();
  tx.commit();
}

void DaoStore::MoveTo(RecordSet& rs, const char* where, bool forward) {
  rs.edit = RecordSet::Edit::None;
  rs.values.clear();
  if (rs.table.empty()) {
    // A query's rows by index.
    std::int64_t at = rs.current.value_or(-1);
    std::string w = where;
    if (w == "first")
      at = 0;
    else if (w == "last")
      at = rs.rows - 1;
    else
      at += forward ? 1 : -1;
    rs.bof = at < 0 || rs.rows == 0;
    rs.eof = at >= rs.rows || rs.rows == 0;
    rs.current = (rs.bof || rs.eof) ? std::nullopt : std::optional<std::int64_t>(at);
    return;
  }
  std::string sql = "SELECT rowid FROM " + QuotedName(rs.table);
  std::string w = where;
  if (w == "first")
    sql += " ORDER BY rowid LIMIT 1";
  else if (w == "last")
    sql += " ORDER BY rowid DESC LIMIT 1";
  else if (forward)
    sql += " WHERE rowid > ?1 ORDER BY rowid LIMIT 1";
  else
    sql += " WHERE rowid < ?1 ORDER BY rowid DESC LIMIT 1";
  auto s = Db().prepare(sql);
  if (w == "step")
    s.bind(1, *rs.current);
  if (s.step()) {
    rs.current = s.integer(0);
    rs.bof = rs.eof = false;
    return;
  }
  if (w == "step") {
    // Past an end: the cursor stands beyond it.
    (forward ? rs.eof : rs.bof) = true;
  } else {
    rs.current.reset();
    rs.bof = rs.eof = true;
  }
}

void DaoStore::MoveFirst(std::int32_t handle) {
  MoveTo(RecordSetOf(handle), "first", true);
}
void DaoStore::MoveLast(std::int32_t handle) {
  MoveTo(RecordSetOf(handle), "last", true);
}
void DaoStore::MoveNext(std::int32_t handle) {
  auto& rs = RecordSetOf(handle);
  if (rs.eof)
    fail("The record set stands after its last record");
  MoveTo(rs, "step", true);
}
void DaoStore::MovePrev(std::int32_t handle) {
  auto& rs = RecordSetOf(handle);
  if (rs.bof)
    fail("The record set stands before its first record");
  MoveTo(rs, "step", false);
}
bool DaoStore::IsBOF(std::int32_t handle) {
  return RecordSetOf(handle).bof;
}
bool DaoStore::IsEOF(std::int32_t handle) {
  return RecordSetOf(handle).eof;
}

bool DaoStore::QueryDefExists(const std::string& name) {
  auto s = Db().prepare(std::string("SELECT 1 FROM ") + kQueryTable + " WHERE name = ?1");
  s.bind(1, std::string_view(name));
  return s.step();
}

std::int32_t DaoStore::QueryDefCreate(const std::string& name, const std::string& sql) {
  if (name.empty())
    fail("A query name is empty");
  if (QueryDefExists(name))
    fail("The query \"" + name + "\" already exists");
  // Compiled once now, so that a query that cannot run is refused at once.
  Db().prepare(sql);
  auto handle = nextHandle_++;
  queries_[handle] = {name, sql, false};
  return handle;
}

std::int32_t DaoStore::QueryDefOpen(const std::string& name) {
  auto s = Db().prepare(std::string("SELECT sql FROM ") + kQueryTable + " WHERE name = ?1");
  s.bind(1, std::string_view(name));
  if (!s.step())
    fail("The query \"" + name + "\" does not exist");
  auto handle = nextHandle_++;
  queries_[handle] = {name, s.text(0), true};
  return handle;
}

DaoStore::Query& DaoStore::QueryOf(std::int32_t handle) {
  auto it = queries_.find(handle);
  if (it == queries_.end())
    fail("The query handle " + std::to_string(handle) + " is not open");
  return it->second;
}

void DaoStore::QueryDefClose(std::int32_t handle) {
  QueryOf(handle);
  queries_.erase(handle);
}

void DaoStore::QueryDefAppend(std::int32_t handle) {
  auto& q = QueryOf(handle);
  if (q.stored)
    return;
  auto& db = Db();
  Transaction tx(db);
  db.prepare(std::string("INSERT INTO ") + kQueryTable + " (name, sql) VALUES (?1, ?2)")
      .bind(1, std::string_view(q.name))
      .bind(2, std::string_view(q.sql))
      .run();
  tx.commit();
  q.stored = true;
}

void DaoStore::QueryDefExecute(std::int32_t handle, std::int32_t) {
  auto& q = QueryOf(handle);
  auto& db = Db();
  Transaction tx(db);
  // Running the query's own SQL is what the query is for.
  db.prepare(q.sql).run();
  tx.commit();
}

bool WriteOwnErrorRecord(const std::string& text) {
  try {
    auto file = DatabaseFile(suite::common::kErrorDatabase);
    fs::create_directories(file.parent_path());
    auto db = Database::open(file, Database::Mode::ReadWriteCreate);
    prepareDatabase(db);
    Transaction tx(db);
    db.exec(std::string("CREATE TABLE IF NOT EXISTS ") + QuotedName(suite::common::kErrorTable) +
            " (\"Date/Time\" TEXT, \"Milliseconds\" INTEGER, \"Error Message Size\" INTEGER, \"Error Message\" BLOB)");
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    db.prepare("INSERT INTO " + QuotedName(suite::common::kErrorTable) + " VALUES (?1, ?2, ?3, ?4)")
        .bind(1, std::string_view(date))
        .bind(2, std::int64_t{millis})
        .bind(3, static_cast<std::int64_t>(text.size()))
        .bindBlob(4, text)
        .run();
    tx.commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace suite::tksdata
