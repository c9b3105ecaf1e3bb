#include "platform/registry/Key.h"

#include "platform/registry/HiveFile.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/StorageErrors.h"

namespace platform::registry {

Key::Key(std::shared_ptr<detail::HiveFile> file, std::int64_t id, std::string path, Access access)
    : file_(std::move(file)), id_(id), path_(std::move(path)), access_(access) {}

std::vector<std::string> Key::subkeys() const {
  return detail::translateStorageErrors([&] { return file_->subkeys(id_); });
}
std::vector<std::string> Key::valueNames() const {
  return detail::translateStorageErrors([&] { return file_->valueNames(id_); });
}
std::optional<Value> Key::value(std::string_view name) const {
  return detail::translateStorageErrors([&] { return file_->value(id_, name); });
}

std::optional<std::string> Key::text(std::string_view name) const {
  auto v = value(name);
  if (!v || !isText(*v))
    return std::nullopt;
  return std::get<std::string>(*v);
}

std::optional<std::uint32_t> Key::number(std::string_view name) const {
  auto v = value(name);
  if (!v || !isNumber(*v))
    return std::nullopt;
  return std::get<std::uint32_t>(*v);
}

void Key::requireWrite() const {
  if (access_ != Access::ReadWrite) {
    throw RegistryError(RegistryError::Code::AccessDenied, "key opened for reading: " + path_);
  }
}

void Key::setValue(std::string_view name, const Value& value) {
  requireWrite();
  detail::translateStorageErrors([&] {
    file_->setValue(id_, name, value);
    return 0;
  });
}

bool Key::deleteValue(std::string_view name) {
  requireWrite();
  return detail::translateStorageErrors([&] { return file_->deleteValue(id_, name); });
}

}  // namespace platform::registry
