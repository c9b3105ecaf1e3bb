#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/registry/Value.h"

namespace platform::registry::detail {

// One SQLite file holding one or more hive trees. Keys and value names are
// compared without regard to ASCII case and keep the case they were created with.
// Thread-safe: one mutex guards the connection and its prepared statements.
class HiveFile {
 public:
  using KeyId = std::int64_t;

  // Opens the file, creating it when writable is true. A file that may not be
  // written (or writable false) is opened read-only; a missing read-only file is an
  // empty store.
  HiveFile(std::filesystem::path file, bool writable);

  bool writable() const { return writable_; }
  // The key at path below the named root; with create, missing keys are made.
  std::optional<KeyId> find(std::string_view root, const std::vector<std::string>& path, bool create);
  bool exists(KeyId key);
  // Changes stored in the file so far: by other connections (SQLite's data version) and
  // by this one (its row changes). Either differs from an earlier reading once a change
  // was stored since.
  std::pair<std::int64_t, std::int64_t> changes();
  std::vector<std::string> subkeys(KeyId key);
  std::vector<std::string> valueNames(KeyId key);
  std::optional<Value> value(KeyId key, std::string_view name);
  void setValue(KeyId key, std::string_view name, const Value& value);
  bool deleteValue(KeyId key, std::string_view name);
  // Deletes the key with every key and value below it; false when it did not exist.
  bool deleteTree(KeyId key);

  // One transaction around several of the calls above: begun with the file's write
  // lock (waiting at most the busy time-out for another writer), holding the mutex,
  // so that the calls of this thread until commitTransaction or rollbackTransaction
  // land together or not at all, and other threads wait. Not nested.
  void beginTransaction();
  void commitTransaction();
  void rollbackTransaction();

 private:
  // The statements the file runs, each compiled once on first use and kept with the
  // connection.
  enum class Sql {
    Begin,
    Commit,
    Rollback,
    FindKey,
    InsertKey,
    KeyExists,
    Subkeys,
    ValueNames,
    Value,
    SetValue,
    DeleteValue,
    DeleteTreeValues,
    DeleteTreeKeys,
    DataVersion,
    Count
  };
  // A kept statement for one use: reset, with its bindings cleared, when the use ends
  // (also by an exception), so that no read stays open between calls.
  class Use {
   public:
    explicit Use(platform::db::Statement& stmt) : stmt_(stmt) {}
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() { stmt_.reset(); }
    platform::db::Statement* operator->() { return &stmt_; }
    platform::db::Statement& operator*() { return stmt_; }

   private:
    platform::db::Statement& stmt_;
  };
  // The statement, compiled on first use. Called with the mutex held.
  Use use(Sql which);
  // Runs a statement without parameters or rows (BEGIN, COMMIT, ROLLBACK).
  void run(Sql which);
  // Runs a write in its own transaction, or in the open one.
  template <typename Fn>
  auto written(Fn&& fn);
  std::optional<KeyId> findLocked(std::string_view root, const std::vector<std::string>& path, bool create);
  // Forgets the kept key ids unless the file is as they were found in: unchanged by other
  // connections (SQLite's data version) and by a rollback of this one.
  void checkKnownKeys();
  void forgetKnownKeys();
  // True when the key is known to exist without asking the file.
  bool knownToExist(KeyId key);
  void requireWritable() const;
  platform::db::Database& db();

  std::filesystem::path file_;
  bool writable_;
  std::recursive_mutex mutex_;                // guards db_
  std::optional<platform::db::Database> db_;  // absent for a missing read-only file
  // The compiled statements of db_, guarded by mutex_. Declared after db_ so that they are
  // finalized before the connection closes.
  std::array<std::optional<platform::db::Statement>, static_cast<std::size_t>(Sql::Count)> statements_;
  bool inTransaction_ = false;                // a transaction of beginTransaction is open
  // The ids of keys found or made, by root and folded path (each name with its length before
  // it), as of data version knownVersion_; guarded by mutex_. Own changes keep them current:
  // made keys are added, a deleted tree or a rollback forgets them all.
  std::unordered_map<std::string, KeyId> knownKeys_;
  // The same ids by the path as it was asked for (not folded), which most callers spell the
  // same way each time: found without folding a name.
  std::unordered_map<std::string, KeyId> spelledKeys_;
  std::string spelled_, known_, folded_;  // findLocked's buffers, kept from call to call
  // The ids of knownKeys_: while the cache was checked within the open transaction, which
  // holds the write lock, these keys exist.
  std::unordered_set<KeyId> knownIds_;
  std::int64_t knownVersion_ = -1;
  bool knownInTransaction_ = false;  // checked within the open transaction, which holds the write lock
};

}  // namespace platform::registry::detail
