#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

struct sqlite3;

namespace platform::db {

// One open SQLite connection. Not thread-safe: use one connection per thread.
// Every failure throws DbError.
class Database {
 public:
  enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };

  // Opens (and with ReadWriteCreate creates) the file; sets the busy time-out so
  // that writers in other processes are waited for instead of failing at once.
  static Database open(const std::filesystem::path& file, Mode mode = Mode::ReadWriteCreate,
                       std::chrono::milliseconds busyTimeout = std::chrono::seconds(10));

  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  ~Database();

  // Switches the file to write-ahead logging, so readers never block the writer.
  void enableWal();
  // Runs statements without parameters (schema, pragmas). Never pass outside text here.
  void exec(std::string_view sql);
  // Compiles one statement; values are bound to its parameters, never pasted into the text.
  Statement prepare(std::string_view sql);
  std::int64_t lastInsertId() const;
  int changes() const;
  bool readOnly() const;
  // True while a transaction is open (false after SQLite ended one itself on an error).
  bool inTransaction() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

}  // namespace platform::db
