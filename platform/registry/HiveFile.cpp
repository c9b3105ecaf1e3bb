#include "platform/registry/HiveFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <type_traits>
#include <variant>

#include "platform/db/Transaction.h"
#include "platform/registry/RegistryError.h"

namespace platform::registry::detail {

namespace {

constexpr std::int64_t kTextType = 1;    // the classic REG_SZ
constexpr std::int64_t kBytesType = 3;   // the classic REG_BINARY
constexpr std::int64_t kNumberType = 4;  // the classic REG_DWORD
constexpr std::int64_t kMultiType = 7;   // the classic REG_MULTI_SZ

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

template <typename Fn>
auto HiveFile::written(Fn&& fn) {
  std::optional<platform::db::Transaction> own;
  if (!inTransaction_)
    own.emplace(db());
  auto result = fn();
  if (own)
    own->commit();
  return result;
}

void HiveFile::beginTransaction() {
  mutex_.lock();
  try {
    requireWritable();
    if (inTransaction_)
      throw RegistryError(RegistryError::Code::Storage, "a settings transaction is already open");
    db().exec("BEGIN IMMEDIATE");
    inTransaction_ = true;
  } catch (...) {
    mutex_.unlock();
    throw;
  }
}

void HiveFile::commitTransaction() {
  // A failed commit leaves the transaction open for the rollback that follows.
  db().exec("COMMIT");
  inTransaction_ = false;
  mutex_.unlock();
}

void HiveFile::rollbackTransaction() {
  try {
    db().exec("ROLLBACK");
  } catch (const platform::db::DbError&) {
    // Already ended by SQLite itself (for example after an I/O error).
  }
  inTransaction_ = false;
  mutex_.unlock();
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
    return written([&] { return findLocked(root, path, true); });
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

std::pair<std::int64_t, std::int64_t> HiveFile::changes() {
  std::lock_guard lock(mutex_);
  if (!db_)
    return {0, 0};
  auto others = db().prepare("PRAGMA data_version").singleInteger().value_or(0);
  return {others, ::sqlite3_total_changes(db().handle())};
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
  switch (stmt.integer(0)) {
    case kNumberType:
      return Value(static_cast<std::uint32_t>(stmt.integer(1)));
    case kBytesType: {
      auto data = stmt.text(1);
      return Value(Bytes(data.begin(), data.end()));
    }
    case kMultiType:
      // Stored by setValue only, so always well formed; anything else reads as empty.
      return Value(multiStringFromBytes(stmt.text(1)).value_or(MultiString{}));
    default:
      return Value(stmt.text(1));
  }
}

void HiveFile::setValue(KeyId key, std::string_view name, const Value& value) {
  std::lock_guard lock(mutex_);
  requireWritable();
  if (const auto* texts = std::get_if<MultiString>(&value)) {
    for (const auto& text : *texts) {
      if (text.find('\0') != std::string::npos)
        throw RegistryError(RegistryError::Code::InvalidValue, "a text of a list holds a NUL character");
    }
  }
  written([&] {
    if (!db().prepare("SELECT 1 FROM keys WHERE id = ?1").bind(1, key).singleInteger()) {
      throw RegistryError(RegistryError::Code::NotFound, "the key was deleted");
    }
    auto stmt = db().prepare(
        "INSERT INTO vals(key, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key, folded) DO UPDATE SET name = excluded.name, type = excluded.type, data = excluded.data");
    stmt.bind(1, key).bind(2, name).bind(3, folded(name));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::uint32_t>) {
            stmt.bind(4, kNumberType).bind(5, static_cast<std::int64_t>(v));
          } else if constexpr (std::is_same_v<T, Bytes>) {
            stmt.bind(4, kBytesType)
                .bindBlob(5, std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
          } else if constexpr (std::is_same_v<T, MultiString>) {
            stmt.bind(4, kMultiType).bindBlob(5, multiStringBytes(v));
          } else {
            stmt.bind(4, kTextType).bindBlob(5, v);
          }
        },
        value);
    stmt.run();
    return 0;
  });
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
  constexpr std::string_view kBelow =
      "WITH RECURSIVE below(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN below b ON k.parent = b.id) ";
  return written([&] {
    db().prepare(std::string(kBelow) + "DELETE FROM vals WHERE key IN below").bind(1, key).run();
    db().prepare(std::string(kBelow) + "DELETE FROM keys WHERE id IN below").bind(1, key).run();
    return db().changes() > 0;
  });
}

}  // namespace platform::registry::detail
