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
  // One-call writes, creating the key.
  void setText(Hive hive, std::string_view path, std::string_view name, std::string_view text);
  void setNumber(Hive hive, std::string_view path, std::string_view name, std::uint32_t number);

  // Splits a path into its key names; InvalidName for empty names or names over 255 characters.
  static std::vector<std::string> splitPath(std::string_view path);

 private:
  std::shared_ptr<detail::HiveFile> fileOf(Hive hive) const;

  std::filesystem::path root_;
  std::shared_ptr<detail::HiveFile> machine_;
  std::shared_ptr<detail::HiveFile> user_;
};

}  // namespace platform::registry
