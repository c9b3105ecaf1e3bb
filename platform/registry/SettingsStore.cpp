#include "platform/registry/SettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/registry/HiveFile.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/registry/StorageErrors.h"

namespace platform::registry {

namespace {

std::string userName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
    return entry->pw_name;
  return "uid" + std::to_string(::geteuid());
}

std::string joined(Hive hive, std::string_view path) {
  const std::string_view name = hiveName(hive);
  std::string text;
  text.reserve(name.size() + 1 + path.size());
  text += name;
  if (!path.empty()) {
    text += '\\';
    text += path;
  }
  return text;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path root, Mode mode) : root_(root.empty() ? installationRoot() : root) {
  auto settings = root_ / "Config" / "Settings";
  bool writable = mode == Mode::ReadWrite;
  machine_ = std::make_shared<detail::HiveFile>(settings / "machine.db", writable);
  user_ = std::make_shared<detail::HiveFile>(settings / "Users" / userName() / "user.db", writable);
}

SettingsStore::~SettingsStore() = default;

std::shared_ptr<detail::HiveFile> SettingsStore::fileOf(Hive hive) const {
  return hive == Hive::CurrentUser ? user_ : machine_;
}

std::vector<std::string> SettingsStore::splitPath(std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty())
    return names;
  std::size_t count = 1;
  for (auto at = path.find('\\'); at != std::string_view::npos; at = path.find('\\', at + 1)) ++count;
  names.reserve(count);
  std::size_t start = 0;
  while (true) {
    auto end = path.find('\\', start);
    auto name = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (name.empty() || name.size() > 255) {
      throw RegistryError(RegistryError::Code::InvalidName, "invalid key name in \"" + std::string(path) + "\"");
    }
    names.emplace_back(name);
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  return names;
}

namespace {

using FilePtr = std::shared_ptr<detail::HiveFile>;

std::optional<Key> tryOpenIn(const FilePtr& file, Hive hive, std::string_view path, Access access) {
  auto names = SettingsStore::splitPath(path);
  if (access == Access::ReadWrite && !file->writable()) {
    throw RegistryError(RegistryError::Code::AccessDenied, "no write access to " + joined(hive, path));
  }
  auto id = detail::translateStorageErrors([&] { return file->find(hiveName(hive), names, false); });
  if (!id)
    return std::nullopt;
  return Key(file, *id, joined(hive, path), access);
}

Key openIn(const FilePtr& file, Hive hive, std::string_view path, Access access) {
  auto key = tryOpenIn(file, hive, path, access);
  if (!key)
    throw RegistryError(RegistryError::Code::NotFound, "key does not exist: " + joined(hive, path));
  return *key;
}

Key createIn(const FilePtr& file, Hive hive, std::string_view path) {
  auto names = SettingsStore::splitPath(path);
  auto id = detail::translateStorageErrors([&] { return file->find(hiveName(hive), names, true); });
  return Key(file, *id, joined(hive, path), Access::ReadWrite);
}

bool deleteTreeIn(const FilePtr& file, Hive hive, std::string_view path) {
  auto names = SettingsStore::splitPath(path);
  if (names.empty())
    throw RegistryError(RegistryError::Code::InvalidName, "a hive root cannot be deleted");
  if (!file->writable())
    throw RegistryError(RegistryError::Code::AccessDenied, "no write access to " + joined(hive, path));
  return detail::translateStorageErrors([&] {
    auto id = file->find(hiveName(hive), names, false);
    return id ? file->deleteTree(*id) : false;
  });
}

}  // namespace

std::optional<Key> SettingsStore::tryOpen(Hive hive, std::string_view path, Access access) const {
  return tryOpenIn(fileOf(hive), hive, path, access);
}

Key SettingsStore::open(Hive hive, std::string_view path, Access access) const {
  return openIn(fileOf(hive), hive, path, access);
}

Key SettingsStore::create(Hive hive, std::string_view path) {
  return createIn(fileOf(hive), hive, path);
}

bool SettingsStore::deleteTree(Hive hive, std::string_view path) {
  return deleteTreeIn(fileOf(hive), hive, path);
}

SettingsStore::Version SettingsStore::version(Hive hive) const {
  auto [others, own] = detail::translateStorageErrors([&] { return fileOf(hive)->changes(); });
  return {others, own};
}

std::optional<std::string> SettingsStore::text(Hive hive, std::string_view path, std::string_view name) const {
  auto key = tryOpen(hive, path);
  return key ? detail::translateStorageErrors([&] { return key->text(name); }) : std::nullopt;
}

std::optional<std::string> SettingsStore::bytes(Hive hive, std::string_view path, std::string_view name) const {
  auto key = tryOpen(hive, path);
  if (!key)
    return std::nullopt;
  auto value = key->value(name);
  if (!value)
    return std::nullopt;
  return storedBytes(*value);
}

std::optional<std::uint32_t> SettingsStore::number(Hive hive, std::string_view path, std::string_view name) const {
  auto key = tryOpen(hive, path);
  return key ? detail::translateStorageErrors([&] { return key->number(name); }) : std::nullopt;
}

void SettingsStore::setText(Hive hive, std::string_view path, std::string_view name, std::string_view text) {
  auto key = create(hive, path);
  detail::translateStorageErrors([&] {
    key.setText(name, text);
    return 0;
  });
}

void SettingsStore::setNumber(Hive hive, std::string_view path, std::string_view name, std::uint32_t number) {
  auto key = create(hive, path);
  detail::translateStorageErrors([&] {
    key.setNumber(name, number);
    return 0;
  });
}

SettingsStore::Transaction::Transaction(SettingsStore& store, Hive hive) : file_(store.fileOf(hive)), hive_(hive) {
  detail::translateStorageErrors([&] {
    file_->beginTransaction();
    return 0;
  });
}

SettingsStore::Transaction::~Transaction() {
  if (open_)
    file_->rollbackTransaction();
}

void SettingsStore::Transaction::requireOpen() const {
  if (!open_)
    throw RegistryError(RegistryError::Code::Storage, "the settings transaction has ended");
}

std::optional<Key> SettingsStore::Transaction::tryOpen(std::string_view path) const {
  requireOpen();
  return tryOpenIn(file_, hive_, path, Access::ReadWrite);
}

Key SettingsStore::Transaction::open(std::string_view path) const {
  requireOpen();
  return openIn(file_, hive_, path, Access::ReadWrite);
}

Key SettingsStore::Transaction::create(std::string_view path) {
  requireOpen();
  return createIn(file_, hive_, path);
}

bool SettingsStore::Transaction::deleteTree(std::string_view path) {
  requireOpen();
  return deleteTreeIn(file_, hive_, path);
}

std::optional<Value> SettingsStore::Transaction::value(std::string_view path, std::string_view name) const {
  auto key = tryOpen(path);
  return key ? key->value(name) : std::nullopt;
}

void SettingsStore::Transaction::setValue(std::string_view path, std::string_view name, const Value& value) {
  create(path).setValue(name, value);
}

void SettingsStore::Transaction::setText(std::string_view path, std::string_view name, std::string_view text) {
  setValue(path, name, Value(std::string(text)));
}

void SettingsStore::Transaction::setNumber(std::string_view path, std::string_view name, std::uint32_t number) {
  setValue(path, name, Value(number));
}

bool SettingsStore::Transaction::deleteValue(std::string_view path, std::string_view name) {
  auto key = tryOpen(path);
  return key && key->deleteValue(name);
}

void SettingsStore::Transaction::commit() {
  requireOpen();
  detail::translateStorageErrors([&] {
    file_->commitTransaction();
    return 0;
  });
  open_ = false;
}

}  // namespace platform::registry
