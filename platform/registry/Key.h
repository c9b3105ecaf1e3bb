#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Value.h"

namespace platform::registry {

namespace detail {
class HiveFile;
}

enum class Access { Read, ReadWrite };

// An open key of the settings store. Cheap to copy; stays usable after the store
// object that opened it is gone. Writes through a key opened for reading, or on a
// store that may not be written, throw RegistryError(AccessDenied). A key deleted
// meanwhile reads as empty and refuses writes with NotFound.
class Key {
 public:
  Key(std::shared_ptr<detail::HiveFile> file, std::int64_t id, std::string path, Access access);

  const std::string& path() const { return path_; }
  Access access() const { return access_; }

  std::vector<std::string> subkeys() const;
  std::vector<std::string> valueNames() const;
  std::optional<Value> value(std::string_view name) const;
  // The value when it is text; nothing when missing or of another type.
  std::optional<std::string> text(std::string_view name) const;
  // The value when it is a 32-bit number; nothing when missing or of another type.
  std::optional<std::uint32_t> number(std::string_view name) const;

  void setValue(std::string_view name, const Value& value);
  void setText(std::string_view name, std::string_view text) { setValue(name, Value(std::string(text))); }
  void setNumber(std::string_view name, std::uint32_t number) { setValue(name, Value(number)); }
  // False when there was no such value.
  bool deleteValue(std::string_view name);

 private:
  void requireWrite() const;
  std::shared_ptr<detail::HiveFile> file_;
  std::int64_t id_;
  std::string path_;
  Access access_;
};

}  // namespace platform::registry
