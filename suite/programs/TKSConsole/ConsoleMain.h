#pragma once
// The console's start-up and the state every window of it shares: the tables and settings,
// the two folders, whether this user may reconfigure the PC, the current colours and the
// client numbers of its two registrations with the suite server.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "suite/programs/TKSConsole/ConsoleSettings.h"
#include "suite/programs/TKSConsole/ConsoleTables.h"

namespace suite::console {

inline constexpr const char* kProgramFileName = "TKS_Console";
inline constexpr const char* kComments = "TKS Control Console";
inline constexpr int kVersionMajor = 6, kVersionMinor = 0, kVersionRevision = 0;

struct Console {
  ConsoleTables tables;
  ConsoleSettings settings;
  std::string suiteFolder;    // ends with "/"; the settings file lies here
  std::string productFolder;  // ends with "/"
  bool configurationAllowed = false;
  std::string suiteServerClassId = "Not Found";
  std::array<int, 8> colors{};  // the current colours; entry 5 the window's background
  std::int16_t localClientNumber = 0;
  std::int16_t remoteClientNumber = 0;
  std::filesystem::path programPath;  // the console's own program, named by its auto-start entry
};

// What the console asks of the system that tests replace.
struct ConsoleHooks {
  // Whether another console runs (the presence service's per-program lock decides).
  std::function<bool()> previousInstance;
  // Ends the program at once (the second console).
  std::function<void()> endProgram;
};
// The hooks of a running program: the presence lock of "TKS_Console", exit code 1.
ConsoleHooks ProgramHooks();

// The administrator test: true when this user may create and delete a key under the
// machine hive. A test key left over from an earlier run is deleted; the flag is then
// whether that delete succeeded.
bool AdministratorTest();
// Reads the suite server's class identifier ("Not Found" when it is not registered) and
// writes its identity values; reports a missing class with "Missing TKS_Server Component".
std::string RegisterSuiteServerIdentity();

// Steps 1 to 7 of the start-up: the flag, the identity, the folders, the tables, the
// settings (asking to create a missing file).
void PrepareConsole(Console& console);

// Starts the program with its arguments (no shell) and returns when it has ended, letting
// the pending window events run every 50 ms. A program that cannot be started returns at
// once; false then.
bool functRunAndWait(const std::filesystem::path& program, const std::vector<std::string>& args = {},
                     const std::filesystem::path& workingDirectory = {});

// The all-users auto-start entry: TKS_Console.desktop in the first folder of
// XDG_CONFIG_DIRS (/etc/xdg without it) + "/autostart".
std::filesystem::path AutoStartEntryPath();
// The entry's text: a desktop entry whose Exec line names the program, quoted by the
// desktop-entry rules (no shell runs it).
std::string AutoStartEntryText(const std::filesystem::path& program);
// Writes or deletes the entry; throws std::runtime_error when it cannot be written.
void WriteAutoStartEntry(const std::filesystem::path& program);
void DeleteAutoStartEntry();

}  // namespace suite::console
