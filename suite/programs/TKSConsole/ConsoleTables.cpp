#include "suite/programs/TKSConsole/ConsoleTables.h"

#include "platform/sys/NameLookup.h"
#include "suite/lib/common/ConfigurationClasses.h"
#include "suite/lib/ids/ServerCatalogue.h"
#include "suite/programs/TKSConsole/modRegistry.h"

namespace suite::console {

namespace fs = std::filesystem;

const std::array<const char*, kComponentCount>& ConfigurationComponents() {
  return common::ConfigurationClasses();
}

const std::array<std::array<Rgb, 7>, kThemeCount>& ColorThemes() {
  static const std::array<std::array<Rgb, 7>, kThemeCount> themes{{
      {{{0, 0, 128}, {192, 192, 255}, {128, 128, 255}, {0, 0, 255}, {0, 0, 192}, {0, 0, 128}, {0, 0, 64}}},
      {{{0, 128, 128}, {192, 255, 255}, {128, 255, 255}, {0, 255, 255}, {0, 192, 192}, {0, 128, 128}, {0, 64, 64}}},
      {{{0, 128, 0}, {192, 255, 192}, {128, 204, 128}, {0, 255, 0}, {0, 192, 0}, {0, 128, 0}, {0, 64, 0}}},
      {{{128, 128, 0}, {255, 255, 192}, {255, 255, 128}, {255, 255, 0}, {192, 192, 0}, {128, 128, 0}, {64, 64, 0}}},
      {{{128, 128, 128}, {240, 240, 240}, {224, 224, 224}, {192, 192, 192}, {128, 128, 128}, {64, 64, 64}, {0, 0, 0}}},
  }};
  return themes;
}

void ConsoleTables::subInitServers(const std::string& suiteFolder) {
  for (auto& row : servers) row = ServerTableRow{"None", "None", "None", suiteFolder, "None.exe", "Unused", 4, 0};
  // Rows 0 to 15: the catalogue's console rows.
  for (int i = 0; i < ids::kConsoleRows; ++i) {
    const auto& e = ids::kServerCatalogue[static_cast<std::size_t>(i)];
    auto& row = servers[static_cast<std::size_t>(i)];
    row.displayName = e.name;
    row.programFile = e.programFile;
    row.classId = e.serverClass->capitals();
    row.consoleComponentId = ids::ConsoleComponent(e).text();
    row.applicationId = ids::ConsoleApplication(e).text();
    row.host = e.host;
    row.startCode = e.startCode;
  }
}

void ConsoleTables::subInitApplications(const std::string& suiteFolder, const std::string& productFolder) {
  for (int i = 1; i < kApplicationRows; ++i) {
    auto& row = applications[i];
    row = ApplicationRow{};
    row.folder = suiteFolder;
    row.programFile = ".exe";
    row.shortCaption = "App Index " + std::to_string(i);
    row.longCaption = "Initialized Only";
  }
  struct Fill {
    const char *file, *title, *shortCaption, *longCaption;
    std::int16_t group, position, kind;
  };
  static const Fill rows[15] = {
      {"CommandDeck.exe", "CommandDeck", "CommandDeck", "TKS CommandDeck", 0, 0, 102},
      {"SignalEditor.exe", "I/O Set Editor", "CP IO Editor", "TKS CP IO Editor", 0, 1, 101},
      {"JournalViewer.exe", "JournalViewer", "Log Viewer", "TKS Log Viewer", 0, 2, 102},
      {"Logger.exe", "Logger", "Logger", "TKS Logger", 0, 3, 102},
      {"RouterTool.exe", "RouterTool", "Router Control", "TKS Router Control", 0, 4, 102},
      {"VantorMonitorFollow.exe", "VantorMonitorFollow", "Monitor/Follow", "Vantor Monitor and Follow", 0, 5, 102},
      {"KeyPanel.exe", "keypanel", "Software Panels", "GUI Software Panels", 0, 6, 102},
      {"CardWatch.exe", "CardWatch", "CardWatch", "TKS CardWatch", 1, 0, 102},
      {"LockBreaker.exe", "LockBreaker", "LockBreaker", "TKS LockBreaker", 1, 1, 102},
      {"LineLoader.exe", "LineLoad", "Partyline Download", "TKS Partyline Download", 1, 2, 102},
      {"DirectControl.exe", "DirectControl", "Physical Control", "Corvane Physical Control", 1, 3, 102},
      {"RemapTool.exe", "Physical Remapping Utility", "Physical Remapping", "TKS Physical Remapping", 1, 4, 101},
      {"RouterVault.exe", "Router Save And Restore", "RouterVault", "TKS Router Save and Restore", 1, 5, 102},
      {"LinkProbe.exe", "LinkProbe", "Physical Diagnostics", "TKS Physical Diagnostics", 2, 0, 101},
      {nullptr, "Corvane Configurator", "Configuration Editor", "Configuration Editor", 1, 6, 102},
  };
  for (int i = 1; i < kApplicationRows; ++i) {
    const auto& f = rows[i - 1];
    auto& row = applications[i];
    if (f.file)
      row.programFile = f.file;
    row.windowTitle = f.title;
    row.shortCaption = f.shortCaption;
    row.longCaption = f.longCaption;
    row.group = f.group;
    row.position = f.position;
    row.kind = f.kind;
  }
  // Row 15, the configuration editor, lies where the registry says.
  const std::string key = "Software\\Tarnwood\\Corvane";
  applications[15].folder =
      AsText(functGetRegistryValue(RootKey::LocalMachine, key, "EditorPath", kRegSz, productFolder + "bin/"));
  applications[15].programFile =
      AsText(functGetRegistryValue(RootKey::LocalMachine, key, "Editor", kRegSz, std::string("Orin.exe")));
  subCheckApplicationFiles();
}

std::optional<fs::path> FindProgram(const std::string& folder, const std::string& programFile) {
  std::string name = programFile;
  if (name.size() >= 4 && platform::sys::equalsIgnoringCase(name.substr(name.size() - 4), ".exe"))
    name.resize(name.size() - 4);
  if (name.empty() || !platform::sys::isPlainName(name))
    return std::nullopt;
  fs::path dir(folder);
  if (!dir.has_filename())
    dir = dir.parent_path();
  // The folder's own last name is found ignoring case too ("bin/" is the installation's BIN/).
  fs::path resolved = dir.has_parent_path() && !dir.filename().empty()
                          ? platform::sys::resolveIgnoringCase(dir.parent_path(), dir.filename().string())
                          : dir;
  if (!fs::is_directory(resolved))
    return std::nullopt;
  auto found = platform::sys::findIgnoringCase(resolved, name);
  if (!found || !fs::is_regular_file(*found))
    return std::nullopt;
  return found;
}

void ConsoleTables::subCheckApplicationFiles() {
  for (int i = 1; i < kApplicationRows; ++i) {
    auto& row = applications[i];
    try {
      row.status = FindProgram(row.folder, row.programFile) ? 3 : 2;
    } catch (const std::exception&) {
      // A search that fails leaves the status as it was.
    }
  }
}

}  // namespace suite::console
