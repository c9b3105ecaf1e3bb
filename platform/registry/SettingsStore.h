#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Hive.h"
#include "platform/registry/Key.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/Value.h"

namespace platform::registry {

namespace detail {
class HiveFile;
}

// The settings store: machine-wide hives (LocalMachine, ClassesRoot) in
// <root>/Config/Settings/machine.db and the current user's hive in
// <root>/Config/Settings/Users/<user>/user.db, each an SQLite file that several
// processes may read and write at once.
//
// Paths are key names joined by "\" ("Software\Tarnwood\Orin\1.0\Logging"),
// compared without regard to case. Failures throw RegistryError.
// Thread-safe.
class SettingsStore {
 public:
  enum class Mode { ReadWrite, ReadOnly };
  class Transaction;

  // Opens the store of the installation root (CORVANE_ROOT by default). A hive
  // whose file the user may not write is opened read-only.
  explicit SettingsStore(std::filesystem::path root = {}, Mode mode = Mode::ReadWrite);
  ~SettingsStore();

  const std::filesystem::path& root() const { return root_; }

  // Opens an existing key; RegistryError(NotFound) when it does not exist,
  // AccessDenied when ReadWrite is asked of a hive that may not be written.
  Key open(Hive hive, std::string_view path, Access access = Access::Read) const;
  // As open, but nothing when the key does not exist.
  std::optional<Key> tryOpen(Hive hive, std::string_view path, Access access = Access::Read) const;
  // Opens the key for writing, creating it and any missing keys above it.
  Key create(Hive hive, std::string_view path);
  bool exists(Hive hive, std::string_view path) const { return tryOpen(hive, path).has_value(); }
  // Deletes the key with everything below it; false when it did not exist.
  bool deleteTree(Hive hive, std::string_view path);

  // One-call reads: nothing when the key or value is missing or of the other type.
  std::optional<std::string> text(Hive hive, std::string_view path, std::string_view name) const;
  std::optional<std::uint32_t> number(Hive hive, std::string_view path, std::string_view name) const;
  // The value's bytes as the classic registry stores them (storedBytes), whatever its type;
  // nothing when the key or value is missing.
  std::optional<std::string> bytes(Hive hive, std::string_view path, std::string_view name) const;
  // One-call writes, creating the key.
  void setText(Hive hive, std::string_view path, std::string_view name, std::string_view text);
  void setNumber(Hive hive, std::string_view path, std::string_view name, std::uint32_t number);

  // The hive's state of change: two readings are equal only if no change of the hive's
  // file was stored between them, by this store or any other, in this process or another.
  struct Version {
    std::int64_t byOthers = 0;
    std::int64_t byThisStore = 0;
    bool operator==(const Version&) const = default;
  };
  Version version(Hive hive) const;

  // Splits a path into its key names; InvalidName for empty names or names over 255 characters.
  static std::vector<std::string> splitPath(std::string_view path);

 private:
  std::shared_ptr<detail::HiveFile> fileOf(Hive hive) const;

  std::filesystem::path root_;
  std::shared_ptr<detail::HiveFile> machine_;
  std::shared_ptr<detail::HiveFile> user_;
};

// Several changes of one hive that land together or not at all: one SQLite
// transaction of the hive's file, begun with its write lock. Other processes see
// the keys and values as they were until commit() and all the changes after it,
// never a part; reads through the transaction (and through the keys it gives) see
// its own changes. Destroyed without commit(), it stores nothing.
//
// Beginning waits for another process's writer at most the store's busy time-out,
// then throws RegistryError(Storage). The transaction belongs to the thread that
// began it: the store's other calls on that hive wait in other threads until it
// ends, and join it when that thread makes them.
class SettingsStore::Transaction {
 public:
  Transaction(SettingsStore& store, Hive hive);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  Hive hive() const { return hive_; }

  Key open(std::string_view path) const;
  std::optional<Key> tryOpen(std::string_view path) const;
  Key create(std::string_view path);
  bool deleteTree(std::string_view path);
  std::optional<Value> value(std::string_view path, std::string_view name) const;
  void setValue(std::string_view path, std::string_view name, const Value& value);
  void setText(std::string_view path, std::string_view name, std::string_view text);
  void setNumber(std::string_view path, std::string_view name, std::uint32_t number);
  // False when the key or the value did not exist.
  bool deleteValue(std::string_view path, std::string_view name);

  // Stores every change; afterwards the transaction takes no more changes.
  void commit();

 private:
  void requireOpen() const;
  std::shared_ptr<detail::HiveFile> file_;
  Hive hive_;
  bool open_ = true;
};

}  // namespace platform::registry
