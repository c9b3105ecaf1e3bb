#pragma once
// The console's settings as it holds them, and its settings file "TKS Console.ini" in its
// own folder (the suite folder), read and written one key at a time.
// UI thread only: the question before creating the file goes through platform::ui::services().

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "suite/programs/TKSConsole/ConsoleTables.h"

namespace suite::console {

inline constexpr const char* kProgramTitle = "TKS Console";

struct ConsoleSettings {
  std::string remoteServerName;
  bool serverChoiceLocal = true;  // false: the file server's suite server
  std::string localServerLabel;
  std::int16_t colorTheme = 0;
  std::int16_t windowState = 0;
  std::int16_t windowHeight = 0;  // twips
  std::int16_t windowWidth = 0;
  std::int16_t windowTop = 0;
  std::int16_t windowLeft = 0;
  std::int16_t configuration = 0;  // 0 File Server, 1 Remote PC, 2 Remote PC Extended
  bool autoStart = false;
};

// The settings file in a folder.
std::filesystem::path SettingsFile(const std::filesystem::path& folder);

// Reads the file into the settings and the applications' auto-start flags. A missing file
// is created after the "Create System File" question (answer No: nothing is read). A value
// that cannot be converted, or a number outside 16 bits, leaves its setting as it was.
void subReadSettings(const std::filesystem::path& folder, ConsoleSettings& settings, ConsoleTables& tables);
// Writes every section in order, each ended by the empty entry "=". Write failures are
// not reported.
void subWriteSettings(const std::filesystem::path& folder, const ConsoleSettings& settings,
                      const ConsoleTables& tables);

// The conversions of the reading: a number is the value's leading numeric part (0 when
// there is none) rounded half to even, nothing outside 16 bits; a flag is "True", "False"
// or a number (nonzero true), nothing otherwise.
std::optional<std::int16_t> SettingNumber(const std::string& value);
std::optional<bool> SettingFlag(const std::string& value);

}  // namespace suite::console
