#pragma once
// The suite's ids: every class, interface, application and type-library GUID that its servers
// register, its clients create and subscribe to, and its console and setup tools write into the
// class table, each written here once. Everything else names an id by its constant here.
//
// An id is written in the letter case that the console and the setup tools write it into the
// class table; several of them write the third group in small letters ("11d1"). Servers
// register and clients create most ids in capitals. The class table compares ids without
// regard to case.

#include <cstddef>
#include <optional>
#include <string_view>

namespace suite::ids {

// A braced GUID, checked when compiled: its text as this table writes it, and in capitals.
class Guid {
 public:
  static constexpr std::size_t kLength = 38;  // "{8-4-4-4-12}"

  consteval Guid(const char (&text)[kLength + 1]) : text_(text) {
    for (std::size_t i = 0; i < kLength; ++i) {
      const char c = text[i];
      const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
      const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
      if (i == 0 ? c != '{' : i == kLength - 1 ? c != '}' : dash ? c != '-' : !hex)
        throw "not a braced GUID";  // a compile-time error: the id is mistyped
      capitals_[i] = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    capitals_[kLength] = '\0';
  }

  // As the class table's writers spell it.
  constexpr const char* text() const { return text_; }
  // In capitals.
  constexpr const char* capitals() const { return capitals_; }

 private:
  const char* text_;
  char capitals_[kLength + 1]{};
};

// What an id names.
enum class Kind { Class, Interface, Application, TypeLibrary };

struct Entry {
  const Guid* id;
  Kind kind;
  std::string_view name;          // a class's registered name, an interface's own
  std::string_view registeredBy;  // the server program that registers it; empty: none does
};

// --- Interfaces of the component layer ---------------------------------------------------------
inline constexpr Guid kIUnknown{"{00000000-0000-0000-C000-000000000046}"};
inline constexpr Guid kISupportErrorInfo{"{DF0B3D60-548F-101B-8E65-08002B2BD119}"};
inline constexpr Guid kICvErrorInfo{"{C9032880-181E-11D1-BF18-0060083188E7}"};

// --- The machine-control server (deckcontrolserver) --------------------------------------------
inline constexpr Guid kMachineControlServer{"{873619B3-B51F-11d1-BF81-0060083188E7}"};
inline constexpr Guid kMachineControlConsole{"{873619B4-B51F-11d1-BF81-0060083188E7}"};
inline constexpr Guid kMachineControlSimulator{"{5E2B8C10-4D7A-4F3E-A1B9-3C6D7E8F9A01}"};
inline constexpr Guid kIDeckControl{"{873619B1-B51F-11D1-BF81-0060083188E7}"};

// --- The machine-status server (deckstatserver) ------------------------------------------------
inline constexpr Guid kMachineStatusServer{"{F780BE53-DD15-11d0-98EF-0060974F96EB}"};
inline constexpr Guid kMachineStatusConsole{"{F780BE54-DD15-11d0-98EF-0060974F96EB}"};
inline constexpr Guid kIMachNotify{"{F780BE50-DD15-11D0-98EF-0060974F96EB}"};
inline constexpr Guid kIMachStat{"{F780BE51-DD15-11D0-98EF-0060974F96EB}"};

// --- The error-status server (faultstatserver) -------------------------------------------------
inline constexpr Guid kErrorStatusServer{"{5F3F9703-E0E3-11d0-98F1-0060974F96EB}"};
inline constexpr Guid kErrorStatusConsole{"{5F3F9704-E0E3-11d0-98F1-0060974F96EB}"};
inline constexpr Guid kIErrNotify{"{5F3F9700-E0E3-11D0-98F1-0060974F96EB}"};
inline constexpr Guid kIErrStat{"{5F3F9701-E0E3-11D0-98F1-0060974F96EB}"};

// --- The control-center server (commanddeckserver) ---------------------------------------------
inline constexpr Guid kControlCenterServer{"{DA956622-9E61-11d1-BF71-0060083188E7}"};
inline constexpr Guid kControlCenterConsole{"{DA956624-9E61-11d1-BF71-0060083188E7}"};
inline constexpr Guid kICommandDeck{"{DA956620-9E61-11D1-BF71-0060083188E7}"};
inline constexpr Guid kICommandDeckNotify{"{DA956623-9E61-11D1-BF71-0060083188E7}"};
inline constexpr Guid kICommandDeck2{"{3D840A7B-A07C-4F47-BB64-7D6FA5EADC82}"};
inline constexpr Guid kIBootpNotify{"{468C11CC-5A8E-4A70-8FB8-7AD23F29097A}"};

// --- The router-control server (matrixcontrolserver) -------------------------------------------
inline constexpr Guid kRouterControlServer{"{D6EA8953-9F16-11d0-98DD-0060974F96EB}"};
inline constexpr Guid kRouterControlConsole{"{D6EA8960-9F16-11d0-98DD-0060974F96EB}"};
inline constexpr Guid kIMatrixControl{"{D6EA8951-9F16-11D0-98DD-0060974F96EB}"};

// --- The router-status server (matrixstatusserver) ---------------------------------------------
inline constexpr Guid kRouterStatusServer{"{CBF84E92-A2F8-11d0-98DE-0060974F96EB}"};
inline constexpr Guid kRouterStatusConsole{"{62F8ABB0-6DA1-11D4-B7EC-0050DA2808F2}"};
inline constexpr Guid kIRouterStatus{"{CBF84E90-A2F8-11D0-98DE-0060974F96EB}"};
inline constexpr Guid kIRouterNotify{"{CBF84E93-A2F8-11D0-98DE-0060974F96EB}"};
inline constexpr Guid kIRouterNotify2{"{CBF84E94-A2F8-11D0-98DE-0060974F96EB}"};
inline constexpr Guid kIRouterNotify3{"{CBF84E95-A2F8-11D0-98DE-0060974F96EB}"};

// --- The file-access server (filegateserver) ---------------------------------------------------
inline constexpr Guid kFileAccessServer{"{58D660A5-1CCF-11d1-BF19-0060083188E7}"};
inline constexpr Guid kFileAccessConsole{"{58D660A6-1CCF-11d1-BF19-0060083188E7}"};
inline constexpr Guid kIFileAccess{"{58D660A2-1CCF-11D1-BF19-0060083188E7}"};

// --- The configuration server (setupserver): its classes, then its interfaces -------------------
inline constexpr Guid kConfigurationConsole{"{E5D1DC80-D420-11d3-BE6D-00105A16F164}"};
inline constexpr Guid kConfigurationServer{"{8B4CFA72-793A-11d0-98C6-0060974F96EB}"};
inline constexpr Guid kInputSet{"{4DA9C851-81F5-11d0-98CC-0060974F96EB}"};
inline constexpr Guid kOutputSet{"{4DA9C853-81F5-11d0-98CC-0060974F96EB}"};
inline constexpr Guid kLevelSet{"{4DA9C855-81F5-11d0-98CC-0060974F96EB}"};
inline constexpr Guid kKPDDevicesTable{"{006D72F1-845A-11d0-98CD-0060974F96EB}"};
inline constexpr Guid kSwitcherDescriptionTable{"{006D72F3-845A-11d0-98CD-0060974F96EB}"};
inline constexpr Guid kSwitcherOutputTable{"{006D72F5-845A-11d0-98CD-0060974F96EB}"};
inline constexpr Guid kSwitcherInputTable{"{006D72F7-845A-11d0-98CD-0060974F96EB}"};
inline constexpr Guid kRegistry{"{006D72F9-845A-11d0-98CD-0060974F96EB}"};
inline constexpr Guid kMachineControlTable{"{152EEDB1-AA01-11d0-98E5-0060974F96EB}"};
inline constexpr Guid kNetworkDescriptionTable{"{152EEDB3-AA01-11d0-98E5-0060974F96EB}"};
inline constexpr Guid kTallyDependentTable{"{046F6EE0-05E0-11D4-B194-00500476870B}"};
inline constexpr Guid kTallyRelayTable{"{DB8EDAC0-5C84-46FC-A216-51D1A637FA32}"};
inline constexpr Guid kActiveIniTable{"{0DF8DE50-D6AA-11d0-98EC-0060974F96EB}"};
inline constexpr Guid kPathFindingTable{"{0DF8DE52-D6AA-11d0-98EC-0060974F96EB}"};
inline constexpr Guid kSetConfigComponent{"{C312D7F1-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kVantorPanelDefaultComponent{"{C312D7F9-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kVantorLevelSetComponent{"{C312D7FA-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kVantorSystemTableComponent{"{C312D7FB-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kVantorInputSetComponent{"{C312D7FC-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kVantorControlDescriptionComponent{"{C312D7FE-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kVantorDelegationComponent{"{C312D800-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kSerialProtocolComponent{"{C312D802-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kPasswordComponent{"{C312D80A-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kSetConfigNotifyComponent{"{C312D7F4-2BC1-11d1-BF20-0060083188E7}"};
inline constexpr Guid kICompositeFile{"{8B4CFA70-793A-11D0-98C6-0060974F96EB}"};
inline constexpr Guid kISetConfigFile{"{C312D7F0-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIActiveIni{"{152EEDB4-AA01-11D0-98E5-0060974F96EB}"};
inline constexpr Guid kICorvaneRegistry{"{006D72F8-845A-11D0-98CD-0060974F96EB}"};
inline constexpr Guid kIConfigNotify{"{C312D7F3-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kISetConfigNotify{"{C312D7F2-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kISwitcherDescription{"{006D72F2-845A-11D0-98CD-0060974F96EB}"};
inline constexpr Guid kISwitcherDescription2{"{C312D806-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kITInputSet{"{4DA9C850-81F5-11D0-98CC-0060974F96EB}"};
inline constexpr Guid kITInputSet2{"{C312D803-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kITOutputSet{"{4DA9C852-81F5-11D0-98CC-0060974F96EB}"};
inline constexpr Guid kITOutputSet2{"{C312D804-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kITLevelSet{"{4DA9C854-81F5-11D0-98CC-0060974F96EB}"};
inline constexpr Guid kIKPDDevices{"{4DA9C856-81F5-11D0-98CC-0060974F96EB}"};
inline constexpr Guid kIKPDDevices2{"{C312D808-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kISwitcherOutput{"{006D72F4-845A-11D0-98CD-0060974F96EB}"};
inline constexpr Guid kISwitcherOutput2{"{C312D807-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kISwitcherInput{"{006D72F6-845A-11D0-98CD-0060974F96EB}"};
inline constexpr Guid kIMachineControlTable{"{152EEDB0-AA01-11D0-98E5-0060974F96EB}"};
inline constexpr Guid kINetDescTable{"{152EEDB2-AA01-11D0-98E5-0060974F96EB}"};
inline constexpr Guid kITallyDepnTable{"{9ACD11B0-05DF-11D4-B194-00500476870B}"};
inline constexpr Guid kITallyRelayTable{"{A2237DF2-3767-49D0-8BAA-BEA7D584C2B4}"};
inline constexpr Guid kIPassword{"{C312D809-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIPathFinding{"{0DF8DE51-D6AA-11D0-98EC-0060974F96EB}"};
inline constexpr Guid kISerialProtocol{"{C312D801-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIBaudRate{"{C312D805-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIVantorInputSet{"{C312D7F5-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIVantorSystemTable{"{C312D7F6-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIVantorLevelSet{"{C312D7F7-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIVantorCPDTable{"{C312D7F8-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIVantorControlDescription{"{C312D7FD-2BC1-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIVantorSysDelgTable{"{C312D7FF-2BC1-11D1-BF20-0060083188E7}"};

// --- The time-synchronisation server (clocksyncserver) -----------------------------------------
inline constexpr Guid kClockSyncServer{"{A6599D83-57C6-11d2-9E2B-006097DF5818}"};
inline constexpr Guid kClockSyncConsole{"{A6599D84-57C6-11d2-9E2B-006097DF5818}"};

// --- The board-status server (cardwatchserver) -------------------------------------------------
inline constexpr Guid kBoardStatusServer{"{591636A4-2546-11d1-BF1C-0060083188E7}"};
inline constexpr Guid kBoardStatusConsole{"{591636A6-2546-11d1-BF1C-0060083188E7}"};
inline constexpr Guid kIBoardNotify{"{591636A1-2546-11D1-BF1C-0060083188E7}"};
inline constexpr Guid kIBoardStat{"{591636A2-2546-11D1-BF1C-0060083188E7}"};
inline constexpr Guid kIBoardStat2{"{591636A5-2546-11D1-BF1C-0060083188E7}"};
inline constexpr Guid kIBoardStat3{"{591636A7-2546-11D1-BF1C-0060083188E7}"};

// --- The suite data server (tksdataserver) -----------------------------------------------------
inline constexpr Guid kTksDaoServer{"{000C9413-7E45-11d2-B4FE-00105A16F164}"};
inline constexpr Guid kTksDaoConsole{"{000C9414-7E45-11d2-B4FE-00105A16F164}"};
inline constexpr Guid kITKSDAO{"{000C9411-7E45-11D2-B4FE-00105A16F164}"};

// --- The file-transfer server (filexferserver) -------------------------------------------------
inline constexpr Guid kTftpServer{"{0E59A463-1749-11d2-BFC2-0060083188E7}"};
inline constexpr Guid kTftpConsole{"{0E59A464-1749-11d2-BFC2-0060083188E7}"};

// --- The log server (journalserver) ------------------------------------------------------------
inline constexpr Guid kLogServer{"{4AC27573-2A13-11d1-BF20-0060083188E7}"};
inline constexpr Guid kLogConsole{"{4AC27575-2A13-11d1-BF20-0060083188E7}"};
inline constexpr Guid kIJournalServer{"{4AC27571-2A13-11D1-BF20-0060083188E7}"};
inline constexpr Guid kIJournalServer2{"{4AC27574-2A13-11D1-BF20-0060083188E7}"};

// --- The Vantor information server (vantorinfoserver) ------------------------------------------
inline constexpr Guid kVantorInfoServer{"{DF0EA023-B918-11d1-BF81-0060083188E7}"};
inline constexpr Guid kVantorInfoConsole{"{DF0EA024-B918-11d1-BF81-0060083188E7}"};

// --- The party-line download server (lineloadserver) -------------------------------------------
inline constexpr Guid kLineLoadServer{"{E9CDD253-11C2-11d2-BFC1-0060083188E7}"};
inline constexpr Guid kLineLoadConsole{"{E9CDD254-11C2-11d2-BFC1-0060083188E7}"};

// --- The keypad device server (keypadserver) ---------------------------------------------------
inline constexpr Guid kKpdTObject{"{D1954E65-22FB-11D4-8708-00E02908E826}"};
inline constexpr Guid kKeypadConsole{"{E8442852-7D1D-11D4-B7EE-0050DA2808F2}"};
inline constexpr Guid kKeypadApplication{"{D1954E63-22FB-11D4-8708-00E02908E826}"};
inline constexpr Guid kKeypadTypeLibrary{"{D1954E62-22FB-11D4-8708-00E02908E826}"};
inline constexpr Guid kIKpdTObject{"{D1954E64-22FB-11D4-8708-00E02908E826}"};
inline constexpr Guid kIKpdNotify{"{87B85380-1186-11D4-8701-00E02908E826}"};
inline constexpr Guid kITKSConsoleComponentKeypadServer{"{E8442851-7D1D-11D4-B7EE-0050DA2808F2}"};

// --- The suite server (TKS_Server) -------------------------------------------------------------
inline constexpr Guid kTksServer{"{69AD136F-7565-11D4-B7EC-0050DA2808F2}"};
inline constexpr Guid kTksClientInfo{"{69AD1372-7565-11D4-B7EC-0050DA2808F2}"};
inline constexpr Guid kTksServerTypeLibrary{"{69AD136D-7565-11D4-B7EC-0050DA2808F2}"};
inline constexpr Guid kIClsTksServer{"{A9EDF3C7-F02B-4859-BE33-5833E6582BD6}"};
inline constexpr Guid kIClsTksServerEvents{"{47AA4D5D-8CC9-4A04-8303-BF3611A092C8}"};
inline constexpr Guid kIClsTksClientInfo{"{69AD1371-7565-11D4-B7EC-0050DA2808F2}"};

// --- The client controls' own classes ----------------------------------------------------------
inline constexpr Guid kCommandDeckCtl{"{879F8B88-DEB7-11D1-BFA3-0060083188E7}"};
inline constexpr Guid kPassGuardObject{"{C54FC005-D4CA-11D3-BE6D-00105A16F164}"};
inline constexpr Guid kTKSDataCtl{"{7CA03579-8182-11D2-B4FE-00105A16F164}"};

// Every id above, once.
inline constexpr Entry kIdTable[] = {
    {&kIUnknown, Kind::Interface, "IUnknown", ""},
    {&kISupportErrorInfo, Kind::Interface, "ISupportErrorInfo", ""},
    {&kICvErrorInfo, Kind::Interface, "ICvErrorInfo", ""},

    {&kMachineControlServer, Kind::Class, "Corvane Machine Control Server", "deckcontrolserver"},
    {&kMachineControlConsole, Kind::Class, "TKSConsoleComponent:DeckControlServer", "deckcontrolserver"},
    {&kMachineControlSimulator, Kind::Class, "Corvane Machine Control Simulator", "deckcontrolserver"},
    {&kIDeckControl, Kind::Interface, "IDeckControl", ""},

    {&kMachineStatusServer, Kind::Class, "Corvane Machine Status Server", "deckstatserver"},
    {&kMachineStatusConsole, Kind::Class, "TKSConsoleComponent:DeckStatServer", "deckstatserver"},
    {&kIMachNotify, Kind::Interface, "IMachNotify", ""},
    {&kIMachStat, Kind::Interface, "IMachStat", ""},

    {&kErrorStatusServer, Kind::Class, "Corvane Error Status Server", "faultstatserver"},
    {&kErrorStatusConsole, Kind::Class, "TKSConsoleComponent:FaultStatServer", "faultstatserver"},
    {&kIErrNotify, Kind::Interface, "IErrNotify", ""},
    {&kIErrStat, Kind::Interface, "IErrStat", ""},

    {&kControlCenterServer, Kind::Class, "Corvane CommandDeckServer", "commanddeckserver"},
    {&kControlCenterConsole, Kind::Class, "TKSConsoleComponent:CommandDeckServer", "commanddeckserver"},
    {&kICommandDeck, Kind::Interface, "ICommandDeck", ""},
    {&kICommandDeckNotify, Kind::Interface, "ICommandDeckNotify", ""},
    {&kICommandDeck2, Kind::Interface, "ICommandDeck2", ""},
    {&kIBootpNotify, Kind::Interface, "IBootpNotify", ""},

    {&kRouterControlServer, Kind::Class, "Corvane Router Control Server", "matrixcontrolserver"},
    {&kRouterControlConsole, Kind::Class, "TKSConsoleComponent:MatrixControlServer", "matrixcontrolserver"},
    {&kIMatrixControl, Kind::Interface, "IMatrixControl", ""},

    {&kRouterStatusServer, Kind::Class, "Corvane Router Status Server", "matrixstatusserver"},
    {&kRouterStatusConsole, Kind::Class, "TKSConsoleComponent:MatrixStatusServer", "matrixstatusserver"},
    {&kIRouterStatus, Kind::Interface, "IRouterStatus", ""},
    {&kIRouterNotify, Kind::Interface, "IRouterNotify", ""},
    {&kIRouterNotify2, Kind::Interface, "IRouterNotify2", ""},
    {&kIRouterNotify3, Kind::Interface, "IRouterNotify3", ""},

    {&kFileAccessServer, Kind::Class, "Corvane File Access Server", "filegateserver"},
    {&kFileAccessConsole, Kind::Class, "TKSConsoleComponent:FileGateServer", "filegateserver"},
    {&kIFileAccess, Kind::Interface, "IFileAccess", ""},

    {&kConfigurationConsole, Kind::Class, "TKSConsoleComponent:SetupServer", "setupserver"},
    {&kConfigurationServer, Kind::Class, "Corvane Configuration Server", "setupserver"},
    {&kInputSet, Kind::Class, "Corvane Input Set", "setupserver"},
    {&kOutputSet, Kind::Class, "Corvane Output Set", "setupserver"},
    {&kLevelSet, Kind::Class, "Corvane Level Set", "setupserver"},
    {&kKPDDevicesTable, Kind::Class, "Corvane KPD Devices Table", "setupserver"},
    {&kSwitcherDescriptionTable, Kind::Class, "Corvane Switcher Description Table", "setupserver"},
    {&kSwitcherOutputTable, Kind::Class, "Corvane Switcher Output Table", "setupserver"},
    {&kSwitcherInputTable, Kind::Class, "Corvane Switcher Input Table", "setupserver"},
    {&kRegistry, Kind::Class, "Corvane Registry", "setupserver"},
    {&kMachineControlTable, Kind::Class, "Corvane Machine Control Table", "setupserver"},
    {&kNetworkDescriptionTable, Kind::Class, "Corvane Network Description Table", "setupserver"},
    {&kTallyDependentTable, Kind::Class, "Corvane Tally Dependent Table", "setupserver"},
    {&kTallyRelayTable, Kind::Class, "Corvane Tally Relay Table", "setupserver"},
    {&kActiveIniTable, Kind::Class, "Corvane Active Ini Table", "setupserver"},
    {&kPathFindingTable, Kind::Class, "Corvane Path Finding Table", "setupserver"},
    {&kSetConfigComponent, Kind::Class, "Corvane Set Config Component", "setupserver"},
    {&kVantorPanelDefaultComponent, Kind::Class, "Corvane Vantor Control Panel Default Component", "setupserver"},
    {&kVantorLevelSetComponent, Kind::Class, "Corvane Vantor Level Set Component", "setupserver"},
    {&kVantorSystemTableComponent, Kind::Class, "Corvane Vantor System Table Component", "setupserver"},
    {&kVantorInputSetComponent, Kind::Class, "Corvane Vantor Input Set Component", "setupserver"},
    {&kVantorControlDescriptionComponent, Kind::Class, "Corvane Vantor Control Description Component", "setupserver"},
    {&kVantorDelegationComponent, Kind::Class, "Corvane Vantor System Delegation Component", "setupserver"},
    {&kSerialProtocolComponent, Kind::Class, "Corvane Serial Protocol Component", "setupserver"},
    {&kPasswordComponent, Kind::Class, "Corvane Password Component", "setupserver"},
    {&kSetConfigNotifyComponent, Kind::Class, "Corvane Set Config Notify Component", "setupserver"},
    {&kICompositeFile, Kind::Interface, "ICompositeFile", ""},
    {&kISetConfigFile, Kind::Interface, "ISetConfigFile", ""},
    {&kIActiveIni, Kind::Interface, "IActiveIni", ""},
    {&kICorvaneRegistry, Kind::Interface, "ICorvaneRegistry", ""},
    {&kIConfigNotify, Kind::Interface, "IConfigNotify", ""},
    {&kISetConfigNotify, Kind::Interface, "ISetConfigNotify", ""},
    {&kISwitcherDescription, Kind::Interface, "ISwitcherDescription", ""},
    {&kISwitcherDescription2, Kind::Interface, "ISwitcherDescription2", ""},
    {&kITInputSet, Kind::Interface, "ITInputSet", ""},
    {&kITInputSet2, Kind::Interface, "ITInputSet2", ""},
    {&kITOutputSet, Kind::Interface, "ITOutputSet", ""},
    {&kITOutputSet2, Kind::Interface, "ITOutputSet2", ""},
    {&kITLevelSet, Kind::Interface, "ITLevelSet", ""},
    {&kIKPDDevices, Kind::Interface, "IKPDDevices", ""},
    {&kIKPDDevices2, Kind::Interface, "IKPDDevices2", ""},
    {&kISwitcherOutput, Kind::Interface, "ISwitcherOutput", ""},
    {&kISwitcherOutput2, Kind::Interface, "ISwitcherOutput2", ""},
    {&kISwitcherInput, Kind::Interface, "ISwitcherInput", ""},
    {&kIMachineControlTable, Kind::Interface, "IMachineControlTable", ""},
    {&kINetDescTable, Kind::Interface, "INetDescTable", ""},
    {&kITallyDepnTable, Kind::Interface, "ITallyDepnTable", ""},
    {&kITallyRelayTable, Kind::Interface, "ITallyRelayTable", ""},
    {&kIPassword, Kind::Interface, "IPassword", ""},
    {&kIPathFinding, Kind::Interface, "IPathFinding", ""},
    {&kISerialProtocol, Kind::Interface, "ISerialProtocol", ""},
    {&kIBaudRate, Kind::Interface, "IBaudRate", ""},
    {&kIVantorInputSet, Kind::Interface, "IVantorInputSet", ""},
    {&kIVantorSystemTable, Kind::Interface, "IVantorSystemTable", ""},
    {&kIVantorLevelSet, Kind::Interface, "IVantorLevelSet", ""},
    {&kIVantorCPDTable, Kind::Interface, "IVantorCPDTable", ""},
    {&kIVantorControlDescription, Kind::Interface, "IVantorControlDescription", ""},
    {&kIVantorSysDelgTable, Kind::Interface, "IVantorSysDelgTable", ""},

    {&kClockSyncServer, Kind::Class, "Corvane Clock Sync Server", "clocksyncserver"},
    {&kClockSyncConsole, Kind::Class, "TKSConsoleComponent:ClockSyncServer", "clocksyncserver"},

    {&kBoardStatusServer, Kind::Class, "Corvane CardWatch Server", "cardwatchserver"},
    {&kBoardStatusConsole, Kind::Class, "TKSConsoleComponent:CardWatchServer", "cardwatchserver"},
    {&kIBoardNotify, Kind::Interface, "IBoardNotify", ""},
    {&kIBoardStat, Kind::Interface, "IBoardStat", ""},
    {&kIBoardStat2, Kind::Interface, "IBoardStat2", ""},
    {&kIBoardStat3, Kind::Interface, "IBoardStat3", ""},

    {&kTksDaoServer, Kind::Class, "Corvane TKS DAO Server", "tksdataserver"},
    {&kTksDaoConsole, Kind::Class, "TKSConsoleComponent:TKSDataServer", "tksdataserver"},
    {&kITKSDAO, Kind::Interface, "ITKSDAO", ""},

    {&kTftpServer, Kind::Class, "Corvane TFTP Server", "filexferserver"},
    {&kTftpConsole, Kind::Class, "TKSConsoleComponent:FileXferServer", "filexferserver"},

    {&kLogServer, Kind::Class, "Corvane Log Server", "journalserver"},
    {&kLogConsole, Kind::Class, "TKSConsoleComponent:JournalServer", "journalserver"},
    {&kIJournalServer, Kind::Interface, "IJournalServer", ""},
    {&kIJournalServer2, Kind::Interface, "IJournalServer2", ""},

    {&kVantorInfoServer, Kind::Class, "Corvane Vantor Info Server", "vantorinfoserver"},
    {&kVantorInfoConsole, Kind::Class, "TKSConsoleComponent:VantorInfoServer", "vantorinfoserver"},

    {&kLineLoadServer, Kind::Class, "Corvane Party Line Download Server", "lineloadserver"},
    {&kLineLoadConsole, Kind::Class, "TKSConsoleComponent:LineLoadServer", "lineloadserver"},

    {&kKpdTObject, Kind::Class, "KpdTObject Class", "keypadserver"},
    {&kKeypadConsole, Kind::Class, "TKSConsoleComponent_KeypadServer Class", "keypadserver"},
    {&kKeypadApplication, Kind::Application, "KeypadServer", "keypadserver"},
    {&kKeypadTypeLibrary, Kind::TypeLibrary, "KeypadServer", "keypadserver"},
    {&kIKpdTObject, Kind::Interface, "IKpdTObject", ""},
    {&kIKpdNotify, Kind::Interface, "IKpdNotify", ""},
    {&kITKSConsoleComponentKeypadServer, Kind::Interface, "ITKSConsoleComponent_KeypadServer", ""},

    {&kTksServer, Kind::Class, "TKS_Server.clsTKS_Server", "TKS_Server"},
    {&kTksClientInfo, Kind::Class, "TKS_Server.clsTKS_ClientInfo", "TKS_Server"},
    {&kTksServerTypeLibrary, Kind::TypeLibrary, "TKS_Server", "TKS_Server"},
    {&kIClsTksServer, Kind::Interface, "_clsTKS_Server", ""},
    {&kIClsTksServerEvents, Kind::Interface, "__clsTKS_Server", ""},
    {&kIClsTksClientInfo, Kind::Interface, "_clsTKS_ClientInfo", ""},

    {&kCommandDeckCtl, Kind::Class, "CommandDeckCtl", ""},
    {&kPassGuardObject, Kind::Class, "PassGuard.PassGuardObject", ""},
    {&kTKSDataCtl, Kind::Class, "TKSDataCtl", ""},
};

// The entry of a braced id in any letter case; nothing when the table holds none.
std::optional<Entry> FindId(std::string_view guid);

}  // namespace suite::ids
