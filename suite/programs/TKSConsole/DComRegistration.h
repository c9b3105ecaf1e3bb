#pragma once
// The registration of the suite's servers for the three roles of a PC: each server used on
// this PC gets its start command (LocalServer32) and loses its remote server name; each
// used on the file server gets the file server's name (RemoteServerName) and has its start
// command moved aside to _LocalServer32, so that the component layer creates it there.
// RunAs, AuthenticationLevel and the permission values are written and removed for the
// tools that read them back; the component layer's own checks do not depend on them.
// UI thread only.

#include <cstdint>
#include <string>

#include "suite/programs/TKSConsole/ConsoleSettings.h"
#include "suite/programs/TKSConsole/ConsoleTables.h"

namespace suite::console {

// What a registration works on: the tables (hosts change), the settings (server choice,
// remote server name) and the suite folder where the servers' programs lie.
struct RegistrationContext {
  ConsoleTables& tables;
  ConsoleSettings& settings;
  std::string suiteFolder;
};

// 0 File Server, 1 Remote PC, 2 Remote PC Extended; any other choice does nothing.
void subApplyConfiguration(RegistrationContext& context, std::int16_t choice);
void subConfigureFileServer(RegistrationContext& context);
void subConfigureRemotePC(RegistrationContext& context);
void subConfigureRemotePCExtended(RegistrationContext& context);
// One row's registration; skipped silently when its class is not in the class table.
void RegisterAsLocal(RegistrationContext& context, std::int16_t row);
void RegisterAsRemote(RegistrationContext& context, std::int16_t row);

// The start command of a server: the suite folder and its program, found ignoring case
// ("Name.exe" names the program "Name").
std::string StartCommand(const std::string& suiteFolder, const std::string& programFile);

}  // namespace suite::console
