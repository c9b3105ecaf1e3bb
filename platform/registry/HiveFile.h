#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/registry/Value.h"

namespace platform::registry::detail {

// One SQLite file holding one or more hive trees. Keys and value names are
// compared without regard to ASCII case and keep the case they were created with.
// Thread-safe: one mutex guards the connection.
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
  // Runs a write in its own transaction, or in the open one.
  template <typename Fn>
  auto written(Fn&& fn);
  std::optional<KeyId> findLocked(std::string_view root, const std::vector<std::string>& path, bool create);
  void requireWritable() const;
  platform::db::Database& db();

  std::filesystem::path file_;
  bool writable_;
  std::recursive_mutex mutex_;                // guards db_
  std::optional<platform::db::Database> db_;  // absent for a missing read-only file
  bool inTransaction_ = false;                // a transaction of beginTransaction is open
};

}  // namespace platform::registry::detail
