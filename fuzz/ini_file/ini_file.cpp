// INI files: every section and key the file lists reads; a value written reads back, and a
// deleted key reads as missing, in a file of any shape.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzzCheck.h"
#include "platform/registry/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::ProcessFolder() / "CORVANE.INI";
  fuzz::WriteFile(file, std::span(data, size));
  platform::registry::IniFile ini(file);
  const auto sections = ini.sections();
  for (const auto& section : sections)
    for (const auto& key : ini.keys(section)) ini.getInt(section, key, 0);
  // Edits through the first section the file names (or a new one), with a key it holds.
  const std::string section = sections.empty() ? "Network" : sections.front();
  const auto keys = ini.keys(section);
  const std::string key = keys.empty() ? "Router 1" : keys.front();
  // Names the format cannot hold as written (brackets, '=', line ends, blanks at the ends)
  // are not the property's concern.
  if (section.find_first_of("[]=\r\n") != std::string::npos || key.find_first_of("[]=;\r\n") != std::string::npos ||
      key.empty() || key.front() == ' ' || key.back() == ' ' || section.empty())
    return 0;
  if (ini.writeString(section, key, "fuzz")) fuzz::Require(ini.getString(section, key, "") == "fuzz", "a write reads back");
  if (ini.deleteKey(section, key)) fuzz::Require(ini.getString(section, key, "none") == "none", "a deleted key stays gone");
  return 0;
}
