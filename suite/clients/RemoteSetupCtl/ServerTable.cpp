#include "suite/clients/RemoteSetupCtl/ServerTable.h"

#include "suite/lib/common/ConfigurationClasses.h"

namespace suite::remotesetup {

const std::array<ServerRow, kServerRows>& ServerTable() {
  static const std::array<ServerRow, kServerRows> rows = {{
      {{common::ConfigurationClasses().begin(), common::ConfigurationClasses().end()},
       "SetupServer.exe",
       "Corvane Configuration Server",
       true},
      {{"{DA956622-9E61-11d1-BF71-0060083188E7}"}, "CommandDeckServer.exe", "Corvane CommandDeckServer", true},
      {{"{0E59A463-1749-11d2-BFC2-0060083188E7}"}, "FileXferServer.exe", "Corvane TFTP Server", true},
      {{"{591636A4-2546-11d1-BF1C-0060083188E7}"}, "CardWatchServer.exe", "Corvane CardWatch Server", false},
      {{"{5F3F9703-E0E3-11d0-98F1-0060974F96EB}"}, "FaultStatServer.exe", "Corvane Error Status Server", false},
      {{"{58D660A5-1CCF-11d1-BF19-0060083188E7}"}, "FileGateServer.exe", "Corvane File Access Server", false},
      {{"{000C9413-7E45-11d2-B4FE-00105A16F164}"}, "TKSDataServer.exe", "Corvane TKS DAO Server", false},
      {{"{4AC27573-2A13-11d1-BF20-0060083188E7}"}, "JournalServer.exe", "Corvane Log Server", false},
      {{"{873619B3-B51F-11d1-BF81-0060083188E7}"}, "DeckControlServer.exe", "Corvane Machine Control Server", false},
      {{"{F780BE53-DD15-11d0-98EF-0060974F96EB}"}, "DeckStatServer.exe", "Corvane Machine Status Server", false},
      {{"{E9CDD253-11C2-11d2-BFC1-0060083188E7}"}, "LineLoadServer.exe", "Corvane Party Line Download Server", false},
      {{"{D6EA8953-9F16-11d0-98DD-0060974F96EB}"}, "MatrixControlServer.exe", "Corvane Router Control Server", false},
      {{"{CBF84E92-A2F8-11d0-98DE-0060974F96EB}"}, "MatrixStatusServer.exe", "Corvane Router Status Server", false},
      {{"{DF0EA023-B918-11d1-BF81-0060083188E7}"}, "VantorInfoServer.exe", "Corvane Vantor Info Server", false},
      {{"{A6599D83-57C6-11d2-9E2B-006097DF5818}"}, "ClockSyncServer.exe", "Corvane ClockSyncServer", false},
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
