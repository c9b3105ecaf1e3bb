#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// An INI file read and written one key at a time, the way the classic profile
// functions do: section and key names compare without regard to case; values
// lose surrounding blanks (and one pair of surrounding double quotes); an existing
// key is replaced where it stands, a new key goes to the end of its section and a
// new section to the end of the file. Files are 8-bit text; new lines end with
// CR LF; every write replaces the file whole, so a failed write leaves the old one.
// Not thread-safe across writers of the same file.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path file) : file_(std::move(file)) {}

  std::string getString(std::string_view section, std::string_view key, std::string_view def) const;
  // The key's value read as a decimal number; def when missing or not a number.
  long getInt(std::string_view section, std::string_view key, long def) const;
  // Writes the value; false when the file cannot be written.
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  bool deleteKey(std::string_view section, std::string_view key);
  bool deleteSection(std::string_view section);
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;

 private:
  std::vector<std::string> readLines() const;
  bool writeLines(const std::vector<std::string>& lines) const;
  bool edit(std::string_view section, std::string_view key, std::optional<std::string_view> value);

  std::filesystem::path file_;
};

}  // namespace platform::registry
