#pragma once
// The suite data server's work over SQLite: databases by name (the file Data/<name>.mdb,
// SQLite inside, WAL), tables, table-type record sets as rowid cursors, query
// definitions stored in the database and run as SQLite's SQL. Handles belong to the
// store and end with it. Every write is committed before the call returns. Values reach
// SQLite only as bound parameters; names are checked and quoted as identifiers.
//
// Every failure throws a DaoFailure with the server's own text. Not thread-safe: one
// store per component, on the server's loop.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace suite::tksdata {

class DaoFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field value.
struct FieldValue {
  enum class Kind { Null, Integer, Real, Text, Blob };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;
};

// The SQLite column type of a field type (3, 4, 8, 10, 11); nothing for another type.
std::optional<const char*> ColumnType(std::int16_t fieldType);
// The date-time text ("YYYY-MM-DD HH:MM:SS") of a date value (days since 1899-12-30).
std::string DateText(double date);
// The database file of a name: refuses a name that is not a plain file name.
std::filesystem::path DatabaseFile(const std::string& name);
// An identifier in double quotes; refuses an empty name or one with control characters.
std::string QuotedName(const std::string& name);

class DaoStore {
 public:
  void CompactDatabase(const std::string& name);
  bool DatabaseExists(const std::string& name);
  void DatabaseCreate(const std::string& name);
  void DatabaseOpen(const std::string& name);
  void DatabaseClose();
  std::int32_t GetTableDefCount();
  std::string GetTableDefName(std::int32_t index);
  std::int32_t GetQueryDefCount();
  std::string GetQueryDefName(std::int32_t index);
  bool TableExists(const std::string& name);
  std::int32_t TableOpen(const std::string& name);
  std::int32_t TableCreate(const std::string& name);
  void TableClose(std::int32_t handle);
  void CreateField(std::int32_t handle, const std::string& name, std::int16_t type, std::int32_t size,
                   std::int32_t attributes);
  void TableAppend(std::int32_t handle);
  std::int32_t RecordSetTableOpen(std::int32_t table, std::int32_t openType, std::int32_t options);
  std::int32_t RecordSetQueryDefOpen(std::int32_t query, std::int32_t openType, std::int32_t options);
  void RecordSetClose(std::int32_t handle);
  void AddNew(std::int32_t handle);
  void Update(std::int32_t handle);
  void Delete(std::int32_t handle);
  void MoveFirst(std::int32_t handle);
  void MoveLast(std::int32_t handle);
  void MoveNext(std::int32_t handle);
  void MovePrev(std::int32_t handle);
  void SetFieldValue(std::int32_t handle, std::int32_t ordinal, FieldValue value);
  bool IsBOF(std::int32_t handle);
  bool IsEOF(std::int32_t handle);
  bool QueryDefExists(const std::string& name);
  std::int32_t QueryDefCreate(const std::string& name, const std::string& sql);
  std::int32_t QueryDefOpen(const std::string& name);
  void QueryDefClose(std::int32_t handle);
  void QueryDefAppend(std::int32_t handle);
  void QueryDefExecute(std::int32_t handle, std::int32_t options);

 private:
  struct Field {
    std::string name;
    const char* type;
  };
  struct Table {
    std::string name;
    bool exists;                // false until TableAppend makes a created table
    std::vector<Field> fields;  // fields waiting for TableAppend
  };
  struct RecordSet {
    std::string table;  // empty for a query's record set
    std::vector<std::string> columns;
    // Table: the current row's rowid. Query: the current row's index among `rows`.
    std::optional<std::int64_t> current;
    std::int64_t rows = 0;  // query: the number of rows
    bool bof = true, eof = true;
    enum class Edit { None, Add, Change } edit = Edit::None;
    std::map<std::int32_t, FieldValue> values;
  };
  struct Query {
    std::string name;
    std::string sql;
    bool stored;
  };

  platform::db::Database& Db();
  std::vector<std::string> UserTables();
  Table& TableOf(std::int32_t handle);
  RecordSet& RecordSetOf(std::int32_t handle);
  Query& QueryOf(std::int32_t handle);
  RecordSet& TableRecordSet(std::int32_t handle);
  void MoveTo(RecordSet& rs, const char* where, bool forward);

  std::optional<platform::db::Database> db_;
  std::string dbName_;
  std::int32_t nextHandle_ = 1;
  std::map<std::int32_t, Table> tables_;
  std::map<std::int32_t, RecordSet> recordSets_;
  std::map<std::int32_t, Query> queries_;
};

// Appends a record of this server's own failure to the suite error table, in process.
bool WriteOwnErrorRecord(const std::string& text);

}  // namespace suite::tksdata
