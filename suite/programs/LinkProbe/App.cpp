#include "suite/programs/LinkProbe/App.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "suite/lib/common/InstallationFolders.h"
#include "suite/programs/LinkProbe/Strings.h"

namespace linkprobe {

SwitcherMap BuildSwitcherMap(LinkProbeServers& servers, std::int16_t& levelCount) {
  levelCount = servers.LevelCount();
  SwitcherMap map;
  for (std::int16_t level = 0; level >= 0 && level < levelCount; ++level) {
    const std::string switcher = servers.SwitcherName(level);
    const std::string name = servers.LevelName(level);
    auto& entry = map[switcher];
    entry.levelNames.push_back(name);
    entry.levelNumbers.push_back(static_cast<unsigned>(level));
  }
  return map;
}

ErrorReport FormatError(int currentComponent, std::int32_t code, const std::optional<std::string>& componentText,
                        const char* sourceFile, int line) {
  ErrorReport report;
  report.message = currentComponent != 0 && HasString(currentComponent) ? LoadString(currentComponent)
                                                                         : LoadString(7015);
  // The system's text of a result: a failure of the component layer names none.
  const std::string system = code == 0 ? "The operation completed successfully." : "";
  const std::string component = componentText.value_or("");
  const std::string file = sourceFile ? sourceFile : "";
  char buffer[4096];
  std::snprintf(buffer, sizeof buffer, LoadString(20000).c_str(), static_cast<unsigned>(code), system.c_str(),
                component.c_str(), file.c_str(), line);
  report.detail = buffer;
  return report;
}

std::string LogDataFolder() {
  const auto folder = suite::common::EventLogFolder();
  std::error_code e;
  std::filesystem::create_directories(folder, e);
  if (e || !std::filesystem::is_directory(folder))
    return "";
  std::string text = folder.string();
  if (text.empty() || text.back() != '/')
    text += '/';
  return text;
}

}  // namespace linkprobe
