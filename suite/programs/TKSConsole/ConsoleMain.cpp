#include "suite/programs/TKSConsole/ConsoleMain.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include "platform/com/activation/ComPtr.h"
#include "platform/com/activation/Presence.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/DesktopEntry.h"
#include "platform/sys/Process.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/TKSConsole/Folders.h"
#include "suite/programs/TKSConsole/modRegistry.h"

namespace suite::console {

namespace fs = std::filesystem;
using platform::registry::Access;
using platform::registry::Hive;
using platform::ui::Buttons;
using platform::ui::MessageIcon;

namespace {

constexpr const char* kTestKey = "SOFTWARE\\Tarnwood\\TKSConsole_AdministratorTest";

}  // namespace

ConsoleHooks ProgramHooks() {
  ConsoleHooks hooks;
  hooks.previousInstance = [] {
    try {
      return platform::com::ProgramWindows::PreviousInstance(kProgramFileName).has_value();
    } catch (const std::exception& e) {
      std::cerr << "TKS_Console: the previous-instance test failed: " << e.what() << "\n";
      return false;
    }
  };
  hooks.endProgram = [] { std::exit(1); };
  return hooks;
}

bool AdministratorTest() {
  try {
    platform::registry::SettingsStore store;
    if (store.tryOpen(Hive::LocalMachine, kTestKey, Access::ReadWrite)) {
      // A key left over from an earlier run.
      try {
        return store.deleteTree(Hive::LocalMachine, kTestKey);
      } catch (const std::exception&) {
        return false;
      }
    }
    try {
      store.create(Hive::LocalMachine, kTestKey);
    } catch (const std::exception&) {
      return false;
    }
    try {
      store.deleteTree(Hive::LocalMachine, kTestKey);
    } catch (const std::exception&) {
      // The flag stays true.
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string RegisterSuiteServerIdentity() {
  std::string id = "Not Found";
  try {
    id = AsText(functGetRegistryValue(RootKey::ClassesRoot, "TKS_Server.clsTKS_Server\\Clsid", "", kRegSz,
                                      std::string("Not Found")));
  } catch (const std::exception&) {
  }
  if (id != "Not Found") {
    for (auto [root, prefix] : {std::pair{RootKey::ClassesRoot, "AppID\\"},
                                std::pair{RootKey::LocalMachine, "SOFTWARE\\Classes\\AppID\\"}}) {
      try {
        functWriteRegistryValue(root, prefix + id, "RunAs", kRegSz, std::string("Interactive User"));
      } catch (const std::exception&) {
      }
      try {
        functWriteRegistryValue(root, prefix + id, "AuthenticationLevel", kRegDword, std::int32_t{1});
      } catch (const std::exception&) {
      }
    }
  } else {
    platform::ui::services().messageBox({"Unable to Find TKS_Server in Registry\r\rYou may not be able to Connect to "
                                         "the TKS Server",
                                         "Missing TKS_Server Component", Buttons::Ok, MessageIcon::Critical});
  }
  return id;
}

void PrepareConsole(Console& console) {
  console.configurationAllowed = AdministratorTest();
  console.suiteServerClassId = RegisterSuiteServerIdentity();
  // The process security of the component layer is set by its own settings; nothing to do.
  try {
    console.suiteFolder = functSuiteFolder();
  } catch (const std::exception&) {
  }
  try {
    console.productFolder = functProductFolder();
  } catch (const std::exception&) {
  }
  try {
    console.tables.subInitServers(console.suiteFolder);
  } catch (const std::exception&) {
  }
  try {
    console.tables.subInitApplications(console.suiteFolder, console.productFolder);
  } catch (const std::exception&) {
  }
  console.settings.serverChoiceLocal = true;
  console.settings.localServerLabel.clear();
  console.settings.remoteServerName.clear();
  console.settings.autoStart = false;
  try {
    subReadSettings(console.suiteFolder, console.settings, console.tables);
  } catch (const std::exception&) {
  }
}

bool functRunAndWait(const fs::path& program, const std::vector<std::string>& args, const fs::path& workingDirectory) {
  std::optional<platform::sys::Process> process;
  try {
    platform::sys::Process::Options options;
    options.workingDirectory = workingDirectory;
    process.emplace(platform::sys::Process::start(program, args, options));
  } catch (const std::exception& e) {
    // Nothing was started: nothing to wait for.
    std::cerr << "TKS_Console: " << e.what() << "\n";
    return false;
  }
  while (!process->wait(std::chrono::milliseconds(50))) platform::ui::services().loop().processEvents();
  return true;
}

fs::path AutoStartEntryPath() {
  std::string dirs;
  if (const char* v = std::getenv("XDG_CONFIG_DIRS"))
    dirs = v;
  std::string first = dirs.substr(0, dirs.find(':'));
  if (first.empty())
    first = "/etc/xdg";
  return fs::path(first) / "autostart" / (std::string(kProgramFileName) + ".desktop");
}

std::string AutoStartEntryText(const fs::path& program) {
  const std::string exec = platform::sys::desktopEntryExec(program.string());
  return "[Desktop Entry]\nType=Application\nName=TKS Console\nComment=" + std::string(kComments) + "\nExec=" + exec +
         "\nTerminal=false\n";
}

void WriteAutoStartEntry(const fs::path& program) {
  const fs::path path = AutoStartEntryPath();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << AutoStartEntryText(program);
    if (!out.flush())
      throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw std::runtime_error("cannot write " + path.string());
  }
}

void DeleteAutoStartEntry() {
  std::error_code ec;
  fs::remove(AutoStartEntryPath(), ec);
}

}  // namespace suite::console
