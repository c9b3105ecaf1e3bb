#pragma once
// What `comtool session` makes of each line it reads, before any call is made.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::com {

// A session line's words: split at blanks and tabs, double quotes keeping blanks inside a
// word (the quotes themselves left out); nothing when a quote is not closed.
std::optional<std::vector<std::string>> splitSessionLine(const std::string& line);

// The lines of a session checked by the schema files of a folder, as the session checks each
// line before it calls.
class SessionLines {
 public:
  // Throws std::runtime_error with the reason when the folder holds no schema files or one
  // does not parse.
  explicit SessionLines(const std::filesystem::path& schemaFolder);
  ~SessionLines();
  SessionLines(const SessionLines&) = delete;
  SessionLines& operator=(const SessionLines&) = delete;

  // Nothing for a line the session skips (blank, or a comment); an empty text for a call it
  // would make; else the reason it refuses the line with.
  std::optional<std::string> check(const std::string& line) const;

 private:
  struct Checker;
  std::unique_ptr<Checker> checker_;
};

}  // namespace platform::com
