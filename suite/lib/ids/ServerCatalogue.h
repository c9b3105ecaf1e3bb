#pragma once
// The catalogue of the suite's servers: one row per server program, each with everything
// the suite's lists of servers say of it. The suite server's console rows, the console's
// server table, the remote-configuration control's servers and running titles, and the
// installation's registrations are all views of it, so that a server is added here once.
//
// Rows are in the suite server's numbering (the console's rows 0 to 15); the suite server
// itself comes last, without a console row. The remote-configuration control lists its
// servers and its running titles in orders of its own, given by each row's `remoteRow` and
// `titleBit` (-1: not listed there).

#include <array>
#include <cstdint>

#include "suite/lib/ids/IdTable.h"

namespace suite::ids {

struct ServerEntry {
  const char* name;         // the console's and the suite server's name of the row; nullptr: no row
  const char* folder;       // the program's folder under suite/servers
  const char* program;      // the program, which registers its classes with -RegServer
  const char* programFile;  // the console's program file ("Name.exe", found ignoring case)
  // The class the console registers and the remote-configuration control places.
  const Guid* serverClass;
  // The console component the suite server creates to start the server.
  const Guid* consoleClass;
  // The console's own names of the component and its application, where they differ from
  // the console class (nullptr: the console class, and the component).
  const Guid* consoleComponent;
  const Guid* consoleApplication;
  bool keypadConsole;      // created for the keypad server's console interface, not the error-information one
  std::int16_t host;       // 0 none, 1 this PC's suite server, 2 the file server's
  std::int16_t startCode;  // 20: started when the console connects to the local suite server
  // The remote-configuration control's row, its display name and whether the server moves
  // with the configuration server.
  std::int8_t remoteRow;
  const char* remoteName;
  bool movesWithConfiguration;
  // The running-server title, bit `titleBit` of GetRunningServers.
  std::int8_t titleBit;
  const char* title;
};

inline constexpr int kCatalogueRows = 17;
inline constexpr int kConsoleRows = 16;  // the rows that have a console row: the first 16

inline constexpr std::array<ServerEntry, kCatalogueRows> kServerCatalogue{{
    {"Machine Control", "DeckControlServer", "deckcontrolserver", "DeckControlServer.exe", &kMachineControlServer,
     &kMachineControlConsole, nullptr, nullptr, false, 1, 4, 8, "Corvane Machine Control Server", false, 5,
     "Machine Control Server"},
    {"Machine Status", "DeckStatServer", "deckstatserver", "DeckStatServer.exe", &kMachineStatusServer,
     &kMachineStatusConsole, nullptr, nullptr, false, 1, 4, 9, "Corvane Machine Status Server", false, 6,
     "Machine Status Server"},
    {"Error Status", "FaultStatServer", "faultstatserver", "FaultStatServer.exe", &kErrorStatusServer,
     &kErrorStatusConsole, nullptr, nullptr, false, 1, 4, 4, "Corvane Error Status Server", false, 2,
     "Error Status Server"},
    {"CommandDeck", "CommandDeckServer", "commanddeckserver", "CommandDeckServer.exe", &kControlCenterServer,
     &kControlCenterConsole, nullptr, nullptr, false, 2, 20, 1, "Corvane CommandDeckServer", true, 10,
     "CommandDeckServer"},
    {"Router Control", "MatrixControlServer", "matrixcontrolserver", "MatrixControlServer.exe", &kRouterControlServer,
     &kRouterControlConsole, nullptr, nullptr, false, 1, 4, 11, "Corvane Router Control Server", false, 7,
     "Router Control Server"},
    {"Router Status", "MatrixStatusServer", "matrixstatusserver", "MatrixStatusServer.exe", &kRouterStatusServer,
     &kRouterStatusConsole, nullptr, nullptr, false, 1, 20, 12, "Corvane Router Status Server", false, 8,
     "Router Status Server"},
    {"File Access", "FileGateServer", "filegateserver", "FileGateServer.exe", &kFileAccessServer, &kFileAccessConsole,
     nullptr, nullptr, false, 1, 4, 5, "Corvane File Access Server", false, 3, "File Access Server"},
    {"Configuration", "SetupServer", "setupserver", "SetupServer.exe", &kConfigurationServer, &kConfigurationConsole,
     nullptr, nullptr, false, 2, 20, 0, "Corvane Configuration Server", true, 1, "Configuration Server"},
    {"Time Sync", "ClockSyncServer", "clocksyncserver", "ClockSyncServer.exe", &kClockSyncServer, &kClockSyncConsole,
     nullptr, nullptr, false, 2, 20, 14, "Corvane ClockSyncServer", false, 14, "ClockSyncServer"},
    {"CardWatch", "CardWatchServer", "cardwatchserver", "CardWatchServer.exe", &kBoardStatusServer,
     &kBoardStatusConsole, nullptr, nullptr, false, 1, 4, 3, "Corvane CardWatch Server", false, 0, "CardWatch Server"},
    {"TKS DAO", "TKSDataServer", "tksdataserver", "TKSDataServer.exe", &kTksDaoServer, &kTksDaoConsole, nullptr,
     nullptr, false, 1, 4, 6, "Corvane TKS DAO Server", false, 11, "TKS DAO Server"},
    {"TFTP", "FileXferServer", "filexferserver", "FileXferServer.exe", &kTftpServer, &kTftpConsole, nullptr, nullptr,
     false, 2, 20, 2, "Corvane TFTP Server", true, 13, "TFTP Server"},
    {"Log", "JournalServer", "journalserver", "JournalServer.exe", &kLogServer, &kLogConsole, nullptr, nullptr, false,
     1, 4, 7, "Corvane Log Server", false, 4, "Log Server"},
    {"Vantor Info", "VantorInfoServer", "vantorinfoserver", "VantorInfoServer.exe", &kVantorInfoServer,
     &kVantorInfoConsole, nullptr, nullptr, false, 1, 4, 13, "Corvane Vantor Info Server", false, 9,
     "Vantor Information Server"},
    {"PL Download", "LineLoadServer", "lineloadserver", "LineLoadServer.exe", &kLineLoadServer, &kLineLoadConsole,
     nullptr, nullptr, false, 1, 4, 10, "Corvane Party Line Download Server", false, 12, "Party Line Download Server"},
    {"KPD", "KeypadServer", "keypadserver", "KPDServer.exe", &kIKpdTObject, &kKeypadConsole, &kIKpdTObject,
     &kKpdTObject, true, 2, 20, -1, nullptr, false, -1, nullptr},
    {nullptr, "TKSServer", "TKS_Server", nullptr, &kTksServer, nullptr, nullptr, nullptr, false, 0, 0, -1, nullptr,
     false, -1, nullptr},
}};

// The console component the console's row names, and its application.
constexpr const Guid& ConsoleComponent(const ServerEntry& e) {
  return e.consoleComponent != nullptr ? *e.consoleComponent : *e.consoleClass;
}
constexpr const Guid& ConsoleApplication(const ServerEntry& e) {
  return e.consoleApplication != nullptr ? *e.consoleApplication : ConsoleComponent(e);
}

// The row of the remote-configuration control's row `row` (or of the running title `bit`);
// nullptr when no row has it.
constexpr const ServerEntry* RemoteRow(int row) {
  for (const auto& e : kServerCatalogue)
    if (e.remoteRow == row)
      return &e;
  return nullptr;
}
constexpr const ServerEntry* TitleRow(int bit) {
  for (const auto& e : kServerCatalogue)
    if (e.titleBit == bit)
      return &e;
  return nullptr;
}

}  // namespace suite::ids
