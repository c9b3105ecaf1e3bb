#pragma once
// The record sources of the static displays: the open event-log database (read only,
// never written), the temporary database "LogData.tmp" in which each display links the
// event table it reads under its own name ("Table" + slot), the display's statement and
// the record set it opens.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

// A failure with the number the viewer's messages name; 3078: no such table.
class ViewerError : public std::runtime_error {
 public:
  ViewerError(int number, const std::string& description) : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};
inline constexpr int kNoSuchTable = 3078;

// A display's statement: SQL over its linked table with numbered parameters.
struct DisplayQuery {
  std::string sql;
  std::vector<std::string> params;  // bound to ?1, ?2, ... in order
};

// `statement` + " WHERE " condition + the filter's bounds (bound parameters, minute
// resolution as stored) + ";".
DisplayQuery AddFilterClauses(std::string statement, const std::string& condition, const DateFilter& filter);
// Puts `clause` (" ORDER BY " and quoted field names) into the statement: a repeated sort by
// the same single column reverses it. False, and nothing changed, for an empty clause.
bool SortDisplayQuery(DisplayQuery& query, const std::string& clause, bool singleColumn);
// A field name as an SQL identifier.
std::string QuotedName(const std::string& name);

// The open event-log database (the viewer's data control). Every read is a query; the file
// is opened read-only.
class LogDatabase {
 public:
  // Throws ViewerError with the engine's text when the file is no SQLite database.
  explicit LogDatabase(const std::filesystem::path& file);
  const std::filesystem::path& path() const { return path_; }
  bool hasTable(const std::string& table);
  // The table's column names in order; empty when it has none or does not exist.
  std::vector<std::string> columns(const std::string& table);
  // Throws ViewerError 3078 for a missing table, another number for another failure.
  std::int64_t count(const std::string& table);
  // Field 0 of each record in stored order; nothing when the table cannot be read.
  std::optional<std::vector<std::string>> names(const std::string& table);
  // The table last reached (what the messages name).
  std::string RecordSource;

 private:
  std::filesystem::path path_;
  platform::db::Database db_;
};

// The open record set of a display's statement in the temporary database.
class RecordSet {
 public:
  // Throws ViewerError when the statement fails.
  RecordSet(platform::db::Database& db, DisplayQuery query);
  std::int64_t RecordCount() const { return count_; }
  // Counts again (Refresh); the count read.
  std::int64_t Requery();
  const DisplayQuery& query() const { return query_; }
  // Runs the statement from record `first` (1-based) on; `row` is called for each record
  // until it returns false.
  void from(std::int64_t first, const std::function<bool(platform::db::Statement&)>& row);

 private:
  std::string body() const;
  void bindAll(platform::db::Statement& s) const;
  platform::db::Database& db_;
  DisplayQuery query_;
  std::int64_t count_ = 0;
};

// The temporary database: created at start (a stale file replaced), the log databases
// attached to it read for the views, deleted at exit.
class TempDatabase {
 public:
  // Throws ViewerError with the reason when the file cannot be created.
  explicit TempDatabase(std::filesystem::path file);
  ~TempDatabase();
  const std::filesystem::path& path() const { return path_; }
  platform::db::Database& db() { return *db_; }
  // Makes `view` a view of `table` of the log file (attached once per file).
  void link(const std::string& view, const std::filesystem::path& log, const std::string& table);
  // The columns of a view in order.
  std::vector<std::string> columns(const std::string& view);
  // Removes the view, or the display's own table of that name; errors are ignored.
  void drop(const std::string& view);
  // The schema name under which a linked log file is attached; empty when it is not.
  std::string schemaOf(const std::filesystem::path& log) const;
  // Closes the database and deletes its file; false when the file stays.
  bool closeAndDelete();

 private:
  std::filesystem::path path_;
  std::unique_ptr<platform::db::Database> db_;
  std::map<std::string, std::string> aliases_;  // log file -> its schema name
  std::map<std::string, std::string> viewLog_;  // view -> log file
};

}  // namespace suite::journalviewer
