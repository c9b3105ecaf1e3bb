#pragma once
// The program log: an SQLite file "logDB.mdb" in the current directory with one table
// "Log" ("Time": the time of day a line was written, "Description": its text), rows only
// ever appended. Written only while open; a line that cannot be written is lost without
// ending anything. Used on the user-interface thread.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Database.h"

namespace monitor_follow {

class ProgramLog {
 public:
  explicit ProgramLog(std::filesystem::path file = "logDB.mdb") : file_(std::move(file)) {}

  // Opens the file, or creates it with its table when it cannot be opened, and writes
  // "Log Opened". Throws the failure (the log then stays closed); a file that exists but
  // is not a log is never replaced.
  void OpenLog();
  // "Log Closed", then the file is closed; nothing when it is not open.
  void CloseLog();
  void AddLogLine(const std::string& text);
  bool LogOpen() const { return db_.has_value(); }
  // The log's rows in table order (time, text); none when it is not open.
  std::vector<std::pair<std::string, std::string>> Lines() const;
  const std::filesystem::path& file() const { return file_; }

  // The time of day as the log writes it ("HH:MM:SS", local time).
  static std::string TimeOfDay();

 private:
  std::filesystem::path file_;
  std::optional<platform::db::Database> db_;
};

}  // namespace monitor_follow
