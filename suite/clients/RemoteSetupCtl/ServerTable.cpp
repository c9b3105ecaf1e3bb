#include "suite/clients/RemoteSetupCtl/ServerTable.h"

#include "suite/lib/common/ConfigurationClasses.h"
#include "suite/lib/ids/IdTable.h"

namespace suite::remotesetup {

const std::array<ServerRow, kServerRows>& ServerTable() {
  static const std::array<ServerRow, kServerRows> rows = {{
      {{common::ConfigurationClasses().begin(), common::ConfigurationClasses().end()},
       "SetupServer.exe",
       "Corvane Configuration Server",
       true},
      {{ids::kControlCenterServer.text()}, "CommandDeckServer.exe", "Corvane CommandDeckServer", true},
      {{ids::kTftpServer.text()}, "FileXferServer.exe", "Corvane TFTP Server", true},
      {{ids::kBoardStatusServer.text()}, "CardWatchServer.exe", "Corvane CardWatch Server", false},
      {{ids::kErrorStatusServer.text()}, "FaultStatServer.exe", "Corvane Error Status Server", false},
      {{ids::kFileAccessServer.text()}, "FileGateServer.exe", "Corvane File Access Server", false},
      {{ids::kTksDaoServer.text()}, "TKSDataServer.exe", "Corvane TKS DAO Server", false},
      {{ids::kLogServer.text()}, "JournalServer.exe", "Corvane Log Server", false},
      {{ids::kMachineControlServer.text()}, "DeckControlServer.exe", "Corvane Machine Control Server", false},
      {{ids::kMachineStatusServer.text()}, "DeckStatServer.exe", "Corvane Machine Status Server", false},
      {{ids::kLineLoadServer.text()}, "LineLoadServer.exe", "Corvane Party Line Download Server", false},
      {{ids::kRouterControlServer.text()}, "MatrixControlServer.exe", "Corvane Router Control Server", false},
      {{ids::kRouterStatusServer.text()}, "MatrixStatusServer.exe", "Corvane Router Status Server", false},
      {{ids::kVantorInfoServer.text()}, "VantorInfoServer.exe", "Corvane Vantor Info Server", false},
      {{ids::kClockSyncServer.text()}, "ClockSyncServer.exe", "Corvane ClockSyncServer", false},
  }};
  return rows;
}

const std::array<RunningTitle, kRunningTitles>& RunningTitles() {
  static const std::array<RunningTitle, kRunningTitles> titles = {{
      {"CardWatch Server", "cardwatchserver"},
      {"Configuration Server", "setupserver"},
      {"Error Status Server", "faultstatserver"},
      {"File Access Server", "filegateserver"},
      {"Log Server", "journalserver"},
      {"Machine Control Server", "deckcontrolserver"},
      {"Machine Status Server", "deckstatserver"},
      {"Router Control Server", "matrixcontrolserver"},
      {"Router Status Server", "matrixstatusserver"},
      {"Vantor Information Server", "vantorinfoserver"},
      {"CommandDeckServer", "commanddeckserver"},
      {"TKS DAO Server", "tksdataserver"},
      {"Party Line Download Server", "lineloadserver"},
      {"TFTP Server", "filexferserver"},
      {"ClockSyncServer", "clocksyncserver"},
  }};
  return titles;
}

}  // namespace suite::remotesetup
