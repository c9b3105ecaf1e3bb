#include "platform/registry/HiveFile.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/db/Transaction.h"
#include "platform/registry/RegistryError.h"

namespace platform::registry::detail {

namespace {

constexpr std::int64_t kTextType = 1;    // the classic REG_SZ
constexpr std::int64_t kNumberType = 4;  // the classic REG_DWORD

std::string folded(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS vals(
  key INTEGER NOT NULL,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB,
  PRIMARY KEY(key, folded));
)sql";

}  // namespace

HiveFile::HiveFile(std::filesystem::path file, bool writable) : file_(std::move(file)), writable_(writable) {
  std::error_code ec;
  bool present = std::filesystem::exists(file_, ec);
  if (writable_) {
    if (present) {
      writable_ = ::access(file_.c_str(), W_OK) == 0;
    } else {
      std::filesystem::create_directories(file_.parent_path(), ec);
      writable_ = ::access(file_.parent_path().c_str(), W_OK) == 0;
    }
  }
  try {
    if (writable_) {
      db_.emplace(platform::db::Database::open(file_, platform::db::Database::Mode::ReadWriteCreate));
      // A rollback journal rather than WAL: readers that may not write the folder
      // can still open the file, and settings are written rarely.
      platform::db::Transaction tx(*db_);
      db_->exec(kSchema);
      tx.commit();
    } else if (present) {
      db_.emplace(platform::db::Database::open(file_, platform::db::Database::Mode::ReadOnly));
    }
  } catch (const platform::db::DbError& e) {
    throw RegistryError(RegistryError::Code::Storage, "settings store " + file_.string() + ": " + e.what());
  }
}

platform::db::Database& HiveFile::db() {
  return *db_;
}

void HiveFile::requireWritable() const {
  if (!writable_)
    throw RegistryError(RegistryError::Code::AccessDenied, "settings store is read-only: " + file_.string());
}

std::optional<HiveFile::KeyId> HiveFile::find(std::string_view root, const std::vector<std::string>& path,
                                              bool create) {
  std::lock_guard lock(mutex_);
  if (create) {
    requireWritable();
    std::optional<KeyId> id;
    platform::db::Transaction tx(db());
    id = findLocked(root, path, true);
    tx.commit();
    return id;
  }
  return findLocked(root, path, false);
}

std::optional<HiveFile::KeyId> HiveFile::findLocked(std::string_view root, const std::vector<std::string>& path,
                                                    bool create) {
  if (!db_)
    return std::nullopt;
  auto lookup = db().prepare("SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
  auto insert = db().prepare("INSERT INTO keys(parent, name, folded) VALUES (?1, ?2, ?3)");
  KeyId parent = 0;
  auto step = [&](std::string_view name) -> bool {
    lookup.reset();
    lookup.bind(1, parent).bind(2, folded(name));
    if (auto id = lookup.singleInteger()) {
      parent = *id;
      return true;
    }
    if (!create)
      return false;
    insert.reset();
    insert.bind(1, parent).bind(2, name).bind(3, folded(name)).run();
    parent = db().lastInsertId();
    return true;
  };
  if (!step(root))
    return std::nullopt;
  for (const auto& name : path) {
    if (!step(name))
      return std::nullopt;
  }
  return parent;
}

bool HiveFile::exists(KeyId key) {
  std::lock_guard lock(mutex_);
  if (!db_)
    return false;
  return db().prepare("SELECT 1 FROM keys WHERE id = ?1").bind(1, key).singleInteger().has_value();
}

std::vector<std::string> HiveFile::subkeys(KeyId key) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  if (!db_)
    return names;
  auto stmt = db().prepare("SELECT name FROM keys WHERE parent = ?1 ORDER BY folded");
  stmt.bind(1, key);
  while (stmt.step()) names.push_back(stmt.text(0));
  return names;
}

std::vector<std::string> HiveFile::valueNames(KeyId key) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  if (!db_)
    return names;
  auto stmt = db().prepare("SELECT name FROM vals WHERE key = ?1 ORDER BY folded");
  stmt.bind(1, key);
  while (stmt.step()) names.push_back(stmt.text(0));
  return names;
}

std::optional<Value> HiveFile::value(KeyId key, std::string_view name) {
  std::lock_guard lock(mutex_);
  if (!db_)
    return std::nullopt;
  auto stmt = db().prepare("SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2");
  stmt.bind(1, key).bind(2, folded(name));
  if (!stmt.step())
    return std::nullopt;
  if (stmt.integer(0) == kNumberType)
    return Value(static_cast<std::uint32_t>(stmt.integer(1)));
  return Value(stmt.text(1));
}

void HiveFile::setValue(KeyId key, std::string_view name, const Value& value) {
  std::lock_guard lock(mutex_);
  requireWritable();
  platform::db::Transaction tx(db());
  if (!db().prepare("SELECT 1 FROM keys WHERE id = ?1").bind(1, key).singleInteger()) {
    throw RegistryError(RegistryError::Code::NotFound, "the key was deleted");
  }
  auto stmt = db().prepare(
      "INSERT INTO vals(key, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key, folded) DO UPDATE SET name = excluded.name, type = excluded.type, data = excluded.data");
  stmt.bind(1, key).bind(2, name).bind(3, folded(name));
  if (const auto* number = std::get_if<std::uint32_t>(&value)) {
    stmt.bind(4, kNumberType).bind(5, static_cast<std::int64_t>(*number));
  } else {
    stmt.bind(4, kTextType).bindBlob(5, std::get<std::string>(value));
  }
  stmt.run();
  tx.commit();
}

bool HiveFile::deleteValue(KeyId key, std::string_view name) {
  std::lock_guard lock(mutex_);
  requireWritable();
  db().prepare("DELETE FROM vals WHERE key = ?1 AND folded = ?2").bind(1, key).bind(2, folded(name)).run();
  return db().changes() > 0;
}

bool HiveFile::deleteTree(KeyId key) {
  std::lock_guard lock(mutex_);
  requireWritable();
  platform::db::Transaction tx(db());
  constexpr std::string_view kBelow =
      "WITH RECURSIVE below(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN below b ON k.parent = b.id) ";
  db().prepare(std::string(kBelow) + "DELETE FROM vals WHERE key IN below").bind(1, key).run();
  db().prepare(std::string(kBelow) + "DELETE FROM keys WHERE id IN below").bind(1, key).run();
  bool removed = db().changes() > 0;
  tx.commit();
  return removed;
}

}  // namespace platform::registry::detail
