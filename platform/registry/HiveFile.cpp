#include "platform/registry/HiveFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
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

// Names are compared folded to ASCII lower case (the store's own folding, whatever the locale).
constexpr auto kFolded = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return table;
}();

void foldInto(std::string& out, std::string_view name) {
  out.resize(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) out[i] = kFolded[static_cast<unsigned char>(name[i])];
}

std::string folded(std::string_view name) {
  std::string out;
  foldInto(out, name);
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

namespace {

// Kept key ids beyond this many are all forgotten, so that a long walk of a large store does
// not keep a copy of its whole tree.
constexpr std::size_t kMostKnownKeys = 4096;

// The text of each of HiveFile's statements, in the order of HiveFile::Sql.
#define CV_BELOW \
  "WITH RECURSIVE below(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN below b ON k.parent = b.id) "
constexpr std::string_view kSql[] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2",
    "INSERT INTO keys(parent, name, folded) VALUES (?1, ?2, ?3)",
    "SELECT 1 FROM keys WHERE id = ?1",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded",
    "SELECT name FROM vals WHERE key = ?1 ORDER BY folded",
    "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2",
    "INSERT INTO vals(key, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, folded) DO UPDATE SET name = excluded.name, type = excluded.type, data = excluded.data",
    "DELETE FROM vals WHERE key = ?1 AND folded = ?2",
    CV_BELOW "DELETE FROM vals WHERE key IN below",
    CV_BELOW "DELETE FROM keys WHERE id IN below",
    "PRAGMA data_version",
};
#undef CV_BELOW

}  // namespace

HiveFile::Use HiveFile::use(Sql which) {
  static_assert(std::size(kSql) == static_cast<std::size_t>(Sql::Count));
  auto& slot = statements_[static_cast<std::size_t>(which)];
  if (!slot)
    slot.emplace(db().prepare(kSql[static_cast<std::size_t>(which)]));
  return Use(*slot);
}

void HiveFile::run(Sql which) {
  use(which)->run();
}

template <typename Fn>
auto HiveFile::written(Fn&& fn) {
  if (inTransaction_)
    return fn();
  run(Sql::Begin);
  try {
    auto result = fn();
    run(Sql::Commit);
    return result;
  } catch (...) {
    // Also after a failed commit, which leaves the transaction open.
    forgetKnownKeys();
    try {
      run(Sql::Rollback);
    } catch (const platform::db::DbError&) {
      // Already ended by SQLite itself (for example after an I/O error).
    }
    throw;
  }
}

void HiveFile::forgetKnownKeys() {
  knownKeys_.clear();
  spelledKeys_.clear();
  knownIds_.clear();
  knownVersion_ = -1;
  knownInTransaction_ = false;
}

bool HiveFile::knownToExist(KeyId key) {
  return inTransaction_ && knownInTransaction_ && db().inTransaction() && knownIds_.count(key) != 0;
}

void HiveFile::checkKnownKeys() {
  if (inTransaction_ && !db().inTransaction()) {
    // SQLite ended the transaction itself after an error: what it made is gone.
    forgetKnownKeys();
  }
  if (inTransaction_ && knownInTransaction_)
    return;
  // Outside a transaction another connection may commit between any two calls; within one,
  // only before it began.
  std::int64_t version = -1;
  {
    auto stmt = use(Sql::DataVersion);
    if (stmt->step())
      version = stmt->integer(0);
  }
  if (version != knownVersion_ || version == -1) {
    forgetKnownKeys();
    knownVersion_ = version;
  }
  knownInTransaction_ = inTransaction_;
}

void HiveFile::beginTransaction() {
  mutex_.lock();
  try {
    requireWritable();
    if (inTransaction_)
      throw RegistryError(RegistryError::Code::Storage, "a settings transaction is already open");
    run(Sql::Begin);
    inTransaction_ = true;
    knownInTransaction_ = false;
  } catch (...) {
    mutex_.unlock();
    throw;
  }
}

void HiveFile::commitTransaction() {
  // A failed commit leaves the transaction open for the rollback that follows.
  run(Sql::Commit);
  inTransaction_ = false;
  knownInTransaction_ = false;
  mutex_.unlock();
}

void HiveFile::rollbackTransaction() {
  forgetKnownKeys();
  try {
    run(Sql::Rollback);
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

namespace {

// Appends a name to a path as the maps of kept ids hold it: its length, ":", the name.
void appendName(std::string& path, std::string_view name) {
  char length[24];
  const auto end = std::to_chars(std::begin(length), std::end(length), name.size()).ptr;
  path.append(length, end);
  path += ':';
  path += name;
}

}  // namespace

std::optional<HiveFile::KeyId> HiveFile::findLocked(std::string_view root, const std::vector<std::string>& path,
                                                    bool create) {
  if (!db_)
    return std::nullopt;
  checkKnownKeys();
  spelled_.clear();
  appendName(spelled_, root);
  for (const auto& name : path) appendName(spelled_, name);
  if (auto at = spelledKeys_.find(spelled_); at != spelledKeys_.end())
    return at->second;

  KeyId parent = 0;
  known_.clear();  // the folded path so far
  auto step = [&](std::string_view name) -> bool {
    foldInto(folded_, name);
    appendName(known_, folded_);
    if (auto at = knownKeys_.find(known_); at != knownKeys_.end()) {
      parent = at->second;
      return true;
    }
    bool found = false;
    {
      auto lookup = use(Sql::FindKey);
      lookup->bind(1, parent).bind(2, folded_);
      if (auto id = lookup->singleInteger()) {
        parent = *id;
        found = true;
      }
    }
    if (!found) {
      if (!create)
        return false;
      use(Sql::InsertKey)->bind(1, parent).bind(2, name).bind(3, folded_).run();
      parent = db().lastInsertId();
    }
    if (knownKeys_.size() >= kMostKnownKeys) {
      knownKeys_.clear();
      knownIds_.clear();
    }
    knownKeys_.emplace(known_, parent);
    knownIds_.insert(parent);
    return true;
  };
  if (!step(root))
    return std::nullopt;
  for (const auto& name : path) {
    if (!step(name))
      return std::nullopt;
  }
  if (spelledKeys_.size() >= kMostKnownKeys)
    spelledKeys_.clear();
  spelledKeys_.emplace(spelled_, parent);
  return parent;
}

bool HiveFile::exists(KeyId key) {
  std::lock_guard lock(mutex_);
  if (!db_)
    return false;
  return use(Sql::KeyExists)->bind(1, key).singleInteger().has_value();
}

std::pair<std::int64_t, std::int64_t> HiveFile::changes() {
  std::lock_guard lock(mutex_);
  if (!db_)
    return {0, 0};
  auto others = use(Sql::DataVersion)->singleInteger().value_or(0);
  return {others, ::sqlite3_total_changes(db().handle())};
}

std::vector<std::string> HiveFile::subkeys(KeyId key) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  if (!db_)
    return names;
  auto stmt = use(Sql::Subkeys);
  stmt->bind(1, key);
  while (stmt->step()) names.push_back(stmt->text(0));
  return names;
}

std::vector<std::string> HiveFile::valueNames(KeyId key) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  if (!db_)
    return names;
  auto stmt = use(Sql::ValueNames);
  stmt->bind(1, key);
  while (stmt->step()) names.push_back(stmt->text(0));
  return names;
}

std::optional<Value> HiveFile::value(KeyId key, std::string_view name) {
  std::lock_guard lock(mutex_);
  if (!db_)
    return std::nullopt;
  auto stmt = use(Sql::Value);
  stmt->bind(1, key).bind(2, folded(name));
  if (!stmt->step())
    return std::nullopt;
  switch (stmt->integer(0)) {
    case kNumberType:
      return Value(static_cast<std::uint32_t>(stmt->integer(1)));
    case kBytesType: {
      auto data = stmt->text(1);
      return Value(Bytes(data.begin(), data.end()));
    }
    case kMultiType:
      // Stored by setValue only, so always well formed; anything else reads as empty.
      return Value(multiStringFromBytes(stmt->text(1)).value_or(MultiString{}));
    default:
      return Value(stmt->text(1));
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
    if (!knownToExist(key) && !use(Sql::KeyExists)->bind(1, key).singleInteger()) {
      throw RegistryError(RegistryError::Code::NotFound, "the key was deleted");
    }
    auto stmt = use(Sql::SetValue);
    stmt->bind(1, key).bind(2, name).bind(3, folded(name));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::uint32_t>) {
            stmt->bind(4, kNumberType).bind(5, static_cast<std::int64_t>(v));
          } else if constexpr (std::is_same_v<T, Bytes>) {
            stmt->bind(4, kBytesType)
                .bindBlob(5, std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
          } else if constexpr (std::is_same_v<T, MultiString>) {
            stmt->bind(4, kMultiType).bindBlob(5, multiStringBytes(v));
          } else {
            stmt->bind(4, kTextType).bindBlob(5, v);
          }
        },
        value);
    stmt->run();
    return 0;
  });
}

bool HiveFile::deleteValue(KeyId key, std::string_view name) {
  std::lock_guard lock(mutex_);
  requireWritable();
  use(Sql::DeleteValue)->bind(1, key).bind(2, folded(name)).run();
  return db().changes() > 0;
}

bool HiveFile::deleteTree(KeyId key) {
  std::lock_guard lock(mutex_);
  requireWritable();
  // The kept ids below the key would be wrong; which they are is not worth working out.
  forgetKnownKeys();
  return written([&] {
    use(Sql::DeleteTreeValues)->bind(1, key).run();
    use(Sql::DeleteTreeKeys)->bind(1, key).run();
    return db().changes() > 0;
  });
}

}  // namespace platform::registry::detail
