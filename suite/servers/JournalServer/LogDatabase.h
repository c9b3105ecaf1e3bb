#pragma once
// The open event-log database: one SQLite file per period of logging in the event-log
// folder, with the name tables of the active set (written once, when a file is created in
// full mode) and the live event tables of the catalogue. Closing destroys the tables and
// compacts the file in place: it is vacuumed into a temporary file that then replaces it,
// so the original stays whole until that rename.
//
// Lives on the server's loop; one at most per process.

#include <kj/async.h>

#include <array>
#include <filesystem>
#include <memory>

#include "platform/db/Database.h"
#include "suite/servers/JournalServer/LogSettings.h"
#include "suite/servers/JournalServer/LogTable.h"

namespace suite::journal {

class LogDatabase {
 public:
  // Opens `file`, creating it first (with the name tables, in full mode) when it does not
  // exist, and starts the event tables: the error table alone in errors-only mode, else
  // every table whose flag is on. The promise fails with the failure text; then nothing
  // stays open or subscribed (a file begun stays on disk, closed).
  static kj::Promise<kj::Own<LogDatabase>> Open(std::filesystem::path file, bool errorsOnly, LogSettings settings);
  // Destroys the tables and compacts the file; a compaction that fails leaves the file as
  // it was (the server's log says why).
  ~LogDatabase();

  const std::filesystem::path& path() const { return path_; }
  bool errorsOnly() const { return errorsOnly_; }
  // The live table of a kind, or nothing.
  LogTable* table(TableKind kind) { return tables_[static_cast<std::size_t>(kind)].get(); }
  platform::db::Database& db() { return *db_; }

  // Opens the file itself (WAL, synchronous=NORMAL): for the server and for readers alike.
  static std::unique_ptr<platform::db::Database> OpenFile(const std::filesystem::path& file);
  // Compacts `db` (open on `file`) into a temporary file of the folder and closes it; the
  // temporary file then replaces the file. False (with the reason logged) when it failed.
  static bool Compact(std::unique_ptr<platform::db::Database> db, const std::filesystem::path& file);

  // Made only by Open.
  LogDatabase() = default;

 private:
  void Lost(LogTable& table);

  std::filesystem::path path_;
  bool errorsOnly_ = false;
  bool opened_ = false;  // a failed opening is closed without compaction
  std::uint16_t boardKindMask_ = 0;
  std::unique_ptr<platform::db::Database> db_;
  std::array<std::unique_ptr<LogTable>, kCatalogue.size()> tables_;
};

// The text a board name table row holds: the name up to its first blank, "-R" for a
// redundant board, blank-padded and cut to 10 characters.
std::string BoardNameRow(std::string_view name, bool redundant);

}  // namespace suite::journal
