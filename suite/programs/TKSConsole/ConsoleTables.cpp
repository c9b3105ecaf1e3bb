#include "suite/programs/TKSConsole/ConsoleTables.h"

#include "platform/sys/NameLookup.h"
#include "suite/lib/common/ClockSyncNames.h"
#include "suite/lib/common/ConfigurationClasses.h"
#include "suite/lib/common/LineLoadNames.h"
#include "suite/lib/common/VantorInfoNames.h"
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
  struct Fill {
    const char *display, *file, *classId, *component, *application;
    std::int16_t host, startCode;
  };
  static const Fill rows[16] = {
      {"Machine Control", "DeckControlServer.exe", "{873619B3-B51F-11D1-BF81-0060083188E7}",
       "{873619B4-B51F-11d1-BF81-0060083188E7}", nullptr, 1, 4},
      {"Machine Status", "DeckStatServer.exe", "{F780BE53-DD15-11D0-98EF-0060974F96EB}",
       "{F780BE54-DD15-11d0-98EF-0060974F96EB}", nullptr, 1, 4},
      {"Error Status", "FaultStatServer.exe", "{5F3F9703-E0E3-11D0-98F1-0060974F96EB}",
       "{5F3F9704-E0E3-11d0-98F1-0060974F96EB}", nullptr, 1, 4},
      {"CommandDeck", "CommandDeckServer.exe", "{DA956622-9E61-11D1-BF71-0060083188E7}",
       "{DA956624-9E61-11d1-BF71-0060083188E7}", nullptr, 2, 20},
      {"Router Control", "MatrixControlServer.exe", "{D6EA8953-9F16-11D0-98DD-0060974F96EB}",
       "{D6EA8960-9F16-11d0-98DD-0060974F96EB}", nullptr, 1, 4},
      {"Router Status", "MatrixStatusServer.exe", "{CBF84E92-A2F8-11D0-98DE-0060974F96EB}",
       "{62F8ABB0-6DA1-11D4-B7EC-0050DA2808F2}", nullptr, 1, 20},
      {"File Access", "FileGateServer.exe", "{58D660A5-1CCF-11D1-BF19-0060083188E7}",
       "{58D660A6-1CCF-11d1-BF19-0060083188E7}", nullptr, 1, 4},
      {"Configuration", "SetupServer.exe", "{8B4CFA72-793A-11D0-98C6-0060974F96EB}",
       "{E5D1DC80-D420-11d3-BE6D-00105A16F164}", nullptr, 2, 20},
      {"Time Sync", "ClockSyncServer.exe", clocksync::kClassId, clocksync::kConsoleClassId, nullptr, 2, 20},
      {"CardWatch", "CardWatchServer.exe", "{591636A4-2546-11D1-BF1C-0060083188E7}",
       "{591636A6-2546-11d1-BF1C-0060083188E7}", nullptr, 1, 4},
      {"TKS DAO", "TKSDataServer.exe", "{000C9413-7E45-11D2-B4FE-00105A16F164}",
       "{000C9414-7E45-11d2-B4FE-00105A16F164}", nullptr, 1, 4},
      {"TFTP", "FileXferServer.exe", "{0E59A463-1749-11D2-BFC2-0060083188E7}", "{0E59A464-1749-11d2-BFC2-0060083188E7}",
       nullptr, 2, 20},
      {"Log", "JournalServer.exe", "{4AC27573-2A13-11D1-BF20-0060083188E7}", "{4AC27575-2A13-11d1-BF20-0060083188E7}",
       nullptr, 1, 4},
      {"Vantor Info", "VantorInfoServer.exe", vantorinfo::kClassId, vantorinfo::kConsoleClassId, nullptr, 1, 4},
      {"PL Download", "LineLoadServer.exe", lineload::kClassId, lineload::kConsoleClassId, nullptr, 1, 4},
      {"KPD", "KPDServer.exe", "{D1954E64-22FB-11D4-8708-00E02908E826}", "{D1954E64-22FB-11D4-8708-00E02908E826}",
       "{D1954E65-22FB-11D4-8708-00E02908E826}", 2, 20},
  };
  for (int i = 0; i < 16; ++i) {
    const auto& f = rows[i];
    auto& row = servers[i];
    row.displayName = f.display;
    row.programFile = f.file;
    row.classId = f.classId;
    row.consoleComponentId = f.component;
    row.applicationId = f.application ? f.application : f.component;
    row.host = f.host;
    row.startCode = f.startCode;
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
