#include "suite/programs/VantorMonitorFollow/ProgramLog.h"

#include <cstdio>
#include <ctime>

namespace monitor_follow {

using platform::db::Database;

std::string ProgramLog::TimeOfDay() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

void ProgramLog::OpenLog() {
  std::error_code ec;
  std::optional<Database> db;
  if (std::filesystem::exists(file_, ec)) {
    db = Database::open(file_, Database::Mode::ReadWrite);
    // A file that is not a log is refused here and kept as it is.
    db->prepare("SELECT count(*) FROM [Log]").run();
  } else {
    db = Database::open(file_, Database::Mode::ReadWriteCreate);
    db->exec("CREATE TABLE [Log] ([Time] DATETIME, [Description] TEXT)");
  }
  db_ = std::move(db);
  AddLogLine("Log Opened");
}

void ProgramLog::CloseLog() {
  if (!db_)
    return;
  AddLogLine("Log Closed");
  db_.reset();
}

std::vector<std::pair<std::string, std::string>> ProgramLog::Lines() const {
  std::vector<std::pair<std::string, std::string>> lines;
  if (!db_)
    return lines;
  auto rows = const_cast<Database&>(*db_).prepare("SELECT [Time], [Description] FROM [Log] ORDER BY rowid");
  while (rows.step()) lines.emplace_back(rows.text(0), rows.text(1));
  return lines;
}

void ProgramLog::AddLogLine(const std::string& text) {
  if (!db_)
    return;
  try {
    db_->prepare("INSERT INTO [Log] ([Time], [Description]) VALUES (?, ?)").bind(1, TimeOfDay()).bind(2, text).run();
  } catch (const std::exception&) {
    // A line that cannot be written is lost; the program goes on.
  }
}

}  // namespace monitor_follow
