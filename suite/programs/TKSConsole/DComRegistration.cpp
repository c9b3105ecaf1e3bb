#include "suite/programs/TKSConsole/DComRegistration.h"

#include "platform/registry/SettingsStore.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/TKSConsole/modRegistry.h"

namespace suite::console {

namespace {

using platform::registry::Access;
using platform::registry::Hive;
using platform::registry::SettingsStore;

// The longest text the registry reader reads back; a longer start command is refused.
constexpr std::size_t kLongestCommand = 1023;

bool isRemoteRow(int row) {
  return row == 3 || row == 7 || row == 11 || row == 15;
}

struct RegistrationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void removeValues(SettingsStore& store, const std::string& appKey, std::initializer_list<const char*> names) {
  if (auto key = store.tryOpen(Hive::ClassesRoot, appKey, Access::ReadWrite))
    for (const char* name : names) key->deleteValue(name);
}

void writeStartCommand(SettingsStore& store, const std::string& id, const std::string& command, bool local) {
  const std::string base = "CLSID\\" + id;
  const std::string keep = base + (local ? "\\LocalServer32" : "\\_LocalServer32");
  const std::string drop = base + (local ? "\\_LocalServer32" : "\\LocalServer32");
  if (command.size() > kLongestCommand) {
    platform::ui::services().messageBox(
        {std::string("Unable To Access Registry") + CR + CR + "You May not be able to Access TKSServers",
         "Registry Access", platform::ui::Buttons::Ok, platform::ui::MessageIcon::Critical});
  } else {
    functWriteRegistryValue(store, RootKey::ClassesRoot, keep, "", kRegSz, command);
  }
  store.deleteTree(Hive::ClassesRoot, drop);
}

void writeMachineAppIds(SettingsStore& store, const ServerTableRow& row) {
  for (const auto& id : {row.classId, row.consoleComponentId}) {
    const std::string key = "SOFTWARE\\Classes\\AppID\\" + id;
    functWriteRegistryValue(store, RootKey::LocalMachine, key, "RunAs", kRegSz, std::string("Interactive User"));
    functWriteRegistryValue(store, RootKey::LocalMachine, key, "AuthenticationLevel", kRegDword, std::int32_t{1});
  }
}

void registerRow(RegistrationContext& context, int index, bool local) {
  if (index < 0 || index >= kServerRows)
    return;
  const ServerTableRow& row = context.tables.servers[index];
  if (row.classId.empty() || row.programFile.empty())
    return;
  try {
    SettingsStore store;
    // A class this PC does not hold (or may not change) is skipped without a message.
    try {
      if (!store.tryOpen(Hive::ClassesRoot, "CLSID\\" + row.classId, Access::ReadWrite))
        return;
    } catch (const platform::registry::RegistryError&) {
      return;
    }
    // The row's change lands whole or not at all.
    SettingsStore::Transaction change(store, Hive::ClassesRoot);
    const std::string appKey = "AppID\\" + row.applicationId;
    if (local)
      removeValues(store, appKey, {"ActivateAtStorage", "RemoteServerName", "AccessPermission", "LaunchPermission"});
    else
      removeValues(store, appKey, {"ActivateAtStorage", "AccessPermission", "LaunchPermission"});
    functWriteRegistryValue(store, RootKey::ClassesRoot, appKey, "", kRegSz, "TKSServer " + row.displayName);
    functWriteRegistryValue(store, RootKey::ClassesRoot, appKey, "RunAs", kRegSz, std::string("Interactive User"));
    if (!local) {
      functWriteRegistryValue(store, RootKey::ClassesRoot, appKey, "RemoteServerName", kRegSz,
                              context.settings.remoteServerName);
      functWriteRegistryValue(store, RootKey::ClassesRoot, appKey, "AuthenticationLevel", kRegDword, std::int32_t{1});
    }
    const std::string command = StartCommand(context.suiteFolder, row.programFile);
    writeStartCommand(store, row.classId, command, local);
    writeStartCommand(store, row.consoleComponentId, command, local);
    writeMachineAppIds(store, row);
    change.commit();
  } catch (const std::exception& e) {
    int number = 0;
    if (const auto* r = dynamic_cast<const platform::registry::RegistryError*>(&e))
      number = static_cast<int>(r->code()) + 1;
    platform::ui::services().messageBox({std::string("Registry Error ") + e.what(),
                                         "RegisterAsRemote (" + std::to_string(number) + ")", platform::ui::Buttons::Ok,
                                         platform::ui::MessageIcon::Critical});
  }
}

void pass(RegistrationContext& context, int choice) {
  auto& servers = context.tables.servers;
  for (int i = 0; i < kServerRows; ++i) {
    if (i == 7) {
      // The configuration server's classes are registered one by one under its row.
      for (const char* component : ConfigurationComponents()) {
        servers[7].classId = component;
        registerRow(context, 7, choice == 0);
      }
      servers[7].classId = ConfigurationComponents()[0];
      servers[7].host = 2;
    } else if (isRemoteRow(i)) {
      registerRow(context, i, choice == 0);
      servers[i].host = 2;
    } else if (choice == 2) {
      registerRow(context, i, false);
      servers[i].host = 2;
    } else {
      registerRow(context, i, true);
      servers[i].host = 1;
    }
  }
}

}  // namespace

std::string StartCommand(const std::string& suiteFolder, const std::string& programFile) {
  try {
    if (auto found = FindProgram(suiteFolder, programFile))
      return found->string();
  } catch (const std::exception&) {
  }
  std::string name = programFile;
  if (name.size() >= 4 && (name.ends_with(".exe") || name.ends_with(".EXE") || name.ends_with(".Exe")))
    name.resize(name.size() - 4);
  return suiteFolder + name;
}

void RegisterAsLocal(RegistrationContext& context, std::int16_t row) {
  registerRow(context, row, true);
}

void RegisterAsRemote(RegistrationContext& context, std::int16_t row) {
  registerRow(context, row, false);
}

void subConfigureFileServer(RegistrationContext& context) {
  pass(context, 0);
}

void subConfigureRemotePC(RegistrationContext& context) {
  pass(context, 1);
}

void subConfigureRemotePCExtended(RegistrationContext& context) {
  pass(context, 2);
}

void subApplyConfiguration(RegistrationContext& context, std::int16_t choice) {
  switch (choice) {
    case 0:
      subConfigureFileServer(context);
      context.settings.serverChoiceLocal = true;
      break;
    case 1:
      subConfigureRemotePC(context);
      context.settings.serverChoiceLocal = false;
      break;
    case 2:
      subConfigureRemotePCExtended(context);
      context.settings.serverChoiceLocal = false;
      break;
    default:
      break;
  }
}

}  // namespace suite::console
