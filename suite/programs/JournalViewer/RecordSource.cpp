#include "suite/programs/JournalViewer/RecordSource.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/db/DbError.h"

namespace suite::journalviewer {

namespace fs = std::filesystem;
using platform::db::Database;
using platform::db::Statement;

namespace {

// Case-insensitive search from `from`.
bool ContainsNoCase(const std::string& text, const std::string& part, std::size_t from) {
  auto it =
      std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(), part.begin(),
                  part.end(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                  });
  return it != text.end();
}

// The engine refuses every change to an attached log database: the viewer only reads it.
int RefuseLogWrites(void*, int action, const char*, const char*, const char* database, const char*) {
  if (!database || std::strncmp(database, "log", 3) != 0)
    return SQLITE_OK;
  switch (action) {
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

}  // namespace

std::string QuotedName(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

DisplayQuery AddFilterClauses(std::string statement, const std::string& condition, const DateFilter& filter) {
  DisplayQuery q{std::move(statement), {}};
  bool clause = false;
  if (!condition.empty()) {
    q.sql += " WHERE " + condition;
    clause = true;
  }
  auto bound = [&](const char* op, const DateTime& t) {
    q.params.push_back(StoredText(t, true));
    q.sql += std::string(clause ? " AND " : " WHERE ") + "\"Date/Time\" " + op + " ?" + std::to_string(q.params.size());
    clause = true;
  };
  if (!filter.NoStartLimit)
    bound(">=", filter.FilterStart);
  if (!filter.NoEndLimit)
    bound("<=", filter.FilterEnd);
  q.sql += ";";
  return q;
}

bool SortDisplayQuery(DisplayQuery& query, const std::string& clause, bool singleColumn) {
  if (clause.empty())
    return false;
  auto& sql = query.sql;
  bool ascending = true;
  const auto start = sql.find(" ORDER BY ");
  if (start != std::string::npos) {
    if (singleColumn) {
      if (sql.find(" ASC;", start) != std::string::npos)
        ascending = false;
      if (sql.find(" DESC;", start) != std::string::npos)
        ascending = true;
      if (!ContainsNoCase(sql, clause, start))
        ascending = true;
    }
    sql.erase(start);
  }
  if (auto semi = sql.find(';'); semi != std::string::npos)
    sql.erase(semi);
  sql += clause;
  sql += singleColumn ? (ascending ? " ASC;" : " DESC;") : ";";
  return true;
}

// The log database.

LogDatabase::LogDatabase(const fs::path& file) try : path_(file), db_(Database::open(file, Database::Mode::ReadOnly)) {
  // Reading the schema tells a database from any other file.
  db_.prepare("SELECT count(*) FROM sqlite_master").singleInteger();
} catch (const std::exception& e) {
  throw ViewerError(1, e.what());
}

bool LogDatabase::hasTable(const std::string& table) {
  auto s = db_.prepare("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND name = ?1");
  s.bind(1, table);
  return s.singleInteger().value_or(0) > 0;
}

std::vector<std::string> LogDatabase::columns(const std::string& table) {
  std::vector<std::string> names;
  auto s = db_.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
  s.bind(1, table);
  while (s.step()) names.push_back(s.text(0));
  return names;
}

std::int64_t LogDatabase::count(const std::string& table) {
  RecordSource = table;
  try {
    if (!hasTable(table))
      throw ViewerError(kNoSuchTable, "no such table: " + table);
    return db_.prepare("SELECT count(*) FROM " + QuotedName(table)).singleInteger().value_or(0);
  } catch (const ViewerError&) {
    throw;
  } catch (const std::exception& e) {
    throw ViewerError(3049, e.what());
  }
}

std::optional<std::vector<std::string>> LogDatabase::names(const std::string& table) {
  try {
    RecordSource = table;
    if (!hasTable(table))
      return std::nullopt;
    std::vector<std::string> list;
    auto s = db_.prepare("SELECT * FROM " + QuotedName(table) + " ORDER BY rowid");
    while (s.step()) list.push_back(s.isNull(0) ? std::string() : s.text(0));
    return list;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The record set.

RecordSet::RecordSet(Database& db, DisplayQuery query) : db_(db), query_(std::move(query)) {
  Requery();
}

std::string RecordSet::body() const {
  auto sql = query_.sql;
  if (auto semi = sql.rfind(';'); semi != std::string::npos)
    sql.erase(semi);
  return sql;
}

void RecordSet::bindAll(Statement& s) const {
  for (std::size_t i = 0; i < query_.params.size(); ++i) s.bind(static_cast<int>(i + 1), query_.params[i]);
}

std::int64_t RecordSet::Requery() {
  try {
    auto s = db_.prepare("SELECT count(*) FROM (" + body() + ")");
    bindAll(s);
    count_ = s.singleInteger().value_or(0);
  } catch (const std::exception& e) {
    throw ViewerError(3061, e.what());
  }
  return count_;
}

void RecordSet::from(std::int64_t first, const std::function<bool(Statement&)>& row) {
  Statement s = [&] {
    try {
      auto st = db_.prepare(body() + " LIMIT -1 OFFSET ?" + std::to_string(query_.params.size() + 1));
      bindAll(st);
      st.bind(static_cast<int>(query_.params.size() + 1), std::max<std::int64_t>(0, first - 1));
      return st;
    } catch (const std::exception& e) {
      throw ViewerError(3061, e.what());
    }
  }();
  while (s.step())
    if (!row(s))
      break;
}

// The temporary database.

TempDatabase::TempDatabase(fs::path file) : path_(std::move(file)) {
  std::error_code ec;
  fs::remove(path_, ec);
  fs::remove(path_.string() + "-journal", ec);
  // Created exclusive: a file that appears meanwhile is not taken over.
  const int fd = ::open(path_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0)
    throw ViewerError(errno, std::strerror(errno));
  ::close(fd);
  try {
    db_ = std::make_unique<Database>(Database::open(path_, Database::Mode::ReadWrite));
    db_->exec("PRAGMA main.locking_mode=EXCLUSIVE");
    db_->exec("BEGIN EXCLUSIVE; COMMIT;");
    sqlite3_set_authorizer(db_->handle(), RefuseLogWrites, nullptr);
  } catch (const std::exception& e) {
    db_.reset();
    fs::remove(path_, ec);
    throw ViewerError(1, e.what());
  }
}

TempDatabase::~TempDatabase() = default;

void TempDatabase::link(const std::string& view, const fs::path& log, const std::string& table) {
  drop(view);
  try {
    auto& alias = aliases_[log.string()];
    if (alias.empty()) {
      int n = 1;
      auto used = [&](const std::string& a) {
        return std::any_of(aliases_.begin(), aliases_.end(), [&](const auto& e) { return e.second == a; });
      };
      while (used("log" + std::to_string(n))) ++n;
      auto attach = db_->prepare("ATTACH DATABASE ?1 AS " + QuotedName("log" + std::to_string(n)));
      attach.bind(1, log.string());
      attach.run();
      alias = "log" + std::to_string(n);
    }
    db_->exec("CREATE TEMP VIEW " + QuotedName(view) + " AS SELECT * FROM " + QuotedName(alias) + "." +
              QuotedName(table));
    viewLog_[view] = log.string();
  } catch (const std::exception& e) {
    if (auto it = aliases_.find(log.string()); it != aliases_.end() && it->second.empty())
      aliases_.erase(it);
    throw ViewerError(3061, e.what());
  }
}

std::vector<std::string> TempDatabase::columns(const std::string& view) {
  std::vector<std::string> names;
  // A linked view, else a table of the display's own.
  for (const char* schema : {"temp", "main"}) {
    auto s = db_->prepare("SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid");
    s.bind(1, view);
    s.bind(2, std::string(schema));
    while (s.step()) names.push_back(s.text(0));
    if (!names.empty())
      break;
  }
  return names;
}

std::string TempDatabase::schemaOf(const fs::path& log) const {
  auto it = aliases_.find(log.string());
  return it == aliases_.end() ? std::string() : it->second;
}

void TempDatabase::drop(const std::string& view) {
  try {
    db_->exec("DROP VIEW IF EXISTS temp." + QuotedName(view));
    db_->exec("DROP TABLE IF EXISTS main." + QuotedName(view));
  } catch (const std::exception&) {
  }
  auto it = viewLog_.find(view);
  if (it == viewLog_.end())
    return;
  const auto log = it->second;
  viewLog_.erase(it);
  if (std::any_of(viewLog_.begin(), viewLog_.end(), [&](const auto& e) { return e.second == log; }))
    return;
  try {
    db_->exec("DETACH DATABASE " + QuotedName(aliases_[log]));
  } catch (const std::exception&) {
  }
  aliases_.erase(log);
}

bool TempDatabase::closeAndDelete() {
  db_.reset();
  std::error_code ec;
  fs::remove(path_, ec);
  return !ec && !fs::exists(path_);
}

}  // namespace suite::journalviewer
