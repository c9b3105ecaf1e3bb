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

#include <cstdint>
#include <iterator>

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
  const Guid* consoleComponent = nullptr;
  const Guid* consoleApplication = nullptr;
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

inline constexpr ServerEntry kServerCatalogue[] = {
    {.name = "Machine Control",
     .folder = "DeckControlServer",
     .program = "deckcontrolserver",
     .programFile = "DeckControlServer.exe",
     .serverClass = &kMachineControlServer,
     .consoleClass = &kMachineControlConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 8,
     .remoteName = "Corvane Machine Control Server",
     .movesWithConfiguration = false,
     .titleBit = 5,
     .title = "Machine Control Server"},
    {.name = "Machine Status",
     .folder = "DeckStatServer",
     .program = "deckstatserver",
     .programFile = "DeckStatServer.exe",
     .serverClass = &kMachineStatusServer,
     .consoleClass = &kMachineStatusConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 9,
     .remoteName = "Corvane Machine Status Server",
     .movesWithConfiguration = false,
     .titleBit = 6,
     .title = "Machine Status Server"},
    {.name = "Error Status",
     .folder = "FaultStatServer",
     .program = "faultstatserver",
     .programFile = "FaultStatServer.exe",
     .serverClass = &kErrorStatusServer,
     .consoleClass = &kErrorStatusConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 4,
     .remoteName = "Corvane Error Status Server",
     .movesWithConfiguration = false,
     .titleBit = 2,
     .title = "Error Status Server"},
    {.name = "CommandDeck",
     .folder = "CommandDeckServer",
     .program = "commanddeckserver",
     .programFile = "CommandDeckServer.exe",
     .serverClass = &kControlCenterServer,
     .consoleClass = &kControlCenterConsole,
     .keypadConsole = false,
     .host = 2,
     .startCode = 20,
     .remoteRow = 1,
     .remoteName = "Corvane CommandDeckServer",
     .movesWithConfiguration = true,
     .titleBit = 10,
     .title = "CommandDeckServer"},
    {.name = "Router Control",
     .folder = "MatrixControlServer",
     .program = "matrixcontrolserver",
     .programFile = "MatrixControlServer.exe",
     .serverClass = &kRouterControlServer,
     .consoleClass = &kRouterControlConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 11,
     .remoteName = "Corvane Router Control Server",
     .movesWithConfiguration = false,
     .titleBit = 7,
     .title = "Router Control Server"},
    {.name = "Router Status",
     .folder = "MatrixStatusServer",
     .program = "matrixstatusserver",
     .programFile = "MatrixStatusServer.exe",
     .serverClass = &kRouterStatusServer,
     .consoleClass = &kRouterStatusConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 20,
     .remoteRow = 12,
     .remoteName = "Corvane Router Status Server",
     .movesWithConfiguration = false,
     .titleBit = 8,
     .title = "Router Status Server"},
    {.name = "File Access",
     .folder = "FileGateServer",
     .program = "filegateserver",
     .programFile = "FileGateServer.exe",
     .serverClass = &kFileAccessServer,
     .consoleClass = &kFileAccessConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 5,
     .remoteName = "Corvane File Access Server",
     .movesWithConfiguration = false,
     .titleBit = 3,
     .title = "File Access Server"},
    {.name = "Configuration",
     .folder = "SetupServer",
     .program = "setupserver",
     .programFile = "SetupServer.exe",
     .serverClass = &kConfigurationServer,
     .consoleClass = &kConfigurationConsole,
     .keypadConsole = false,
     .host = 2,
     .startCode = 20,
     .remoteRow = 0,
     .remoteName = "Corvane Configuration Server",
     .movesWithConfiguration = true,
     .titleBit = 1,
     .title = "Configuration Server"},
    {.name = "Time Sync",
     .folder = "ClockSyncServer",
     .program = "clocksyncserver",
     .programFile = "ClockSyncServer.exe",
     .serverClass = &kClockSyncServer,
     .consoleClass = &kClockSyncConsole,
     .keypadConsole = false,
     .host = 2,
     .startCode = 20,
     .remoteRow = 14,
     .remoteName = "Corvane ClockSyncServer",
     .movesWithConfiguration = false,
     .titleBit = 14,
     .title = "ClockSyncServer"},
    {.name = "CardWatch",
     .folder = "CardWatchServer",
     .program = "cardwatchserver",
     .programFile = "CardWatchServer.exe",
     .serverClass = &kBoardStatusServer,
     .consoleClass = &kBoardStatusConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 3,
     .remoteName = "Corvane CardWatch Server",
     .movesWithConfiguration = false,
     .titleBit = 0,
     .title = "CardWatch Server"},
    {.name = "TKS DAO",
     .folder = "TKSDataServer",
     .program = "tksdataserver",
     .programFile = "TKSDataServer.exe",
     .serverClass = &kTksDaoServer,
     .consoleClass = &kTksDaoConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 6,
     .remoteName = "Corvane TKS DAO Server",
     .movesWithConfiguration = false,
     .titleBit = 11,
     .title = "TKS DAO Server"},
    {.name = "TFTP",
     .folder = "FileXferServer",
     .program = "filexferserver",
     .programFile = "FileXferServer.exe",
     .serverClass = &kTftpServer,
     .consoleClass = &kTftpConsole,
     .keypadConsole = false,
     .host = 2,
     .startCode = 20,
     .remoteRow = 2,
     .remoteName = "Corvane TFTP Server",
     .movesWithConfiguration = true,
     .titleBit = 13,
     .title = "TFTP Server"},
    {.name = "Log",
     .folder = "JournalServer",
     .program = "journalserver",
     .programFile = "JournalServer.exe",
     .serverClass = &kLogServer,
     .consoleClass = &kLogConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 7,
     .remoteName = "Corvane Log Server",
     .movesWithConfiguration = false,
     .titleBit = 4,
     .title = "Log Server"},
    {.name = "Vantor Info",
     .folder = "VantorInfoServer",
     .program = "vantorinfoserver",
     .programFile = "VantorInfoServer.exe",
     .serverClass = &kVantorInfoServer,
     .consoleClass = &kVantorInfoConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 13,
     .remoteName = "Corvane Vantor Info Server",
     .movesWithConfiguration = false,
     .titleBit = 9,
     .title = "Vantor Information Server"},
    {.name = "PL Download",
     .folder = "LineLoadServer",
     .program = "lineloadserver",
     .programFile = "LineLoadServer.exe",
     .serverClass = &kLineLoadServer,
     .consoleClass = &kLineLoadConsole,
     .keypadConsole = false,
     .host = 1,
     .startCode = 4,
     .remoteRow = 10,
     .remoteName = "Corvane Party Line Download Server",
     .movesWithConfiguration = false,
     .titleBit = 12,
     .title = "Party Line Download Server"},
    {.name = "KPD",
     .folder = "KeypadServer",
     .program = "keypadserver",
     .programFile = "KPDServer.exe",
     .serverClass = &kIKpdTObject,
     .consoleClass = &kKeypadConsole,
     .consoleComponent = &kIKpdTObject,
     .consoleApplication = &kKpdTObject,
     .keypadConsole = true,
     .host = 2,
     .startCode = 20,
     .remoteRow = -1,
     .remoteName = nullptr,
     .movesWithConfiguration = false,
     .titleBit = -1,
     .title = nullptr},
    {.name = nullptr,
     .folder = "TKSServer",
     .program = "TKS_Server",
     .programFile = nullptr,
     .serverClass = &kTksServer,
     .consoleClass = nullptr,
     .keypadConsole = false,
     .host = 0,
     .startCode = 0,
     .remoteRow = -1,
     .remoteName = nullptr,
     .movesWithConfiguration = false,
     .titleBit = -1,
     .title = nullptr},
};

// The rows of the catalogue, and those that have a console row: the rows before the first
// without one. A row with a console row after one without fails the build here.
inline constexpr int kCatalogueRows = static_cast<int>(std::size(kServerCatalogue));
constexpr int CountConsoleRows() {
  int rows = 0;
  while (rows < kCatalogueRows && kServerCatalogue[rows].name != nullptr) ++rows;
  for (int i = rows; i < kCatalogueRows; ++i)
    if (kServerCatalogue[i].name != nullptr)
      throw "a console row after a row without one";
  return rows;
}
inline constexpr int kConsoleRows = CountConsoleRows();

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
