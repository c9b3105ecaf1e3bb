#pragma once
// The suite's interfaces by their two names: the schema id that calls carry and the
// interface's GUID, for the places that print or compare GUIDs (the console, the
// remote set-up control).

#include <capnp/capability.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/com/schema/com.capnp.h"
#include "suite/schema/boardstat.capnp.h"
#include "suite/schema/errorinfo.capnp.h"
#include "suite/schema/errstat.capnp.h"
#include "suite/schema/fileaccess.capnp.h"
#include "suite/schema/journal.capnp.h"
#include "suite/schema/keypad.capnp.h"
#include "suite/schema/machstat.capnp.h"
#include "suite/schema/routerstat.capnp.h"
#include "suite/schema/setup.capnp.h"
#include "suite/schema/tables.capnp.h"
#include "suite/schema/tksdao.capnp.h"

namespace suite::common {

struct InterfaceId {
  std::uint64_t iid;      // the schema id
  std::string_view guid;  // braced
  std::string_view name;
};

inline constexpr InterfaceId kInterfaceIds[] = {
    {capnp::typeId<platform::com::schema::Unknown>(), "{00000000-0000-0000-C000-000000000046}", "IUnknown"},
    {capnp::typeId<schema::ICvErrorInfo>(), "{C9032880-181E-11D1-BF18-0060083188E7}", "ICvErrorInfo"},
    {capnp::typeId<schema::IErrNotify>(), "{5F3F9700-E0E3-11D0-98F1-0060974F96EB}", "IErrNotify"},
    {capnp::typeId<schema::IErrStat>(), "{5F3F9701-E0E3-11D0-98F1-0060974F96EB}", "IErrStat"},
    {capnp::typeId<schema::IMachNotify>(), "{F780BE50-DD15-11D0-98EF-0060974F96EB}", "IMachNotify"},
    {capnp::typeId<schema::IMachStat>(), "{F780BE51-DD15-11D0-98EF-0060974F96EB}", "IMachStat"},
    {capnp::typeId<schema::IRouterStatus>(), "{CBF84E90-A2F8-11D0-98DE-0060974F96EB}", "IRouterStatus"},
    {capnp::typeId<schema::IRouterNotify>(), "{CBF84E93-A2F8-11D0-98DE-0060974F96EB}", "IRouterNotify"},
    {capnp::typeId<schema::IRouterNotify2>(), "{CBF84E94-A2F8-11D0-98DE-0060974F96EB}", "IRouterNotify2"},
    {capnp::typeId<schema::IRouterNotify3>(), "{CBF84E95-A2F8-11D0-98DE-0060974F96EB}", "IRouterNotify3"},
    {capnp::typeId<schema::IBoardNotify>(), "{591636A1-2546-11D1-BF1C-0060083188E7}", "IBoardNotify"},
    {capnp::typeId<schema::IBoardStat>(), "{591636A2-2546-11D1-BF1C-0060083188E7}", "IBoardStat"},
    {capnp::typeId<schema::IBoardStat2>(), "{591636A5-2546-11D1-BF1C-0060083188E7}", "IBoardStat2"},
    {capnp::typeId<schema::IBoardStat3>(), "{591636A7-2546-11D1-BF1C-0060083188E7}", "IBoardStat3"},
    {capnp::typeId<schema::IKpdTObject>(), "{D1954E64-22FB-11D4-8708-00E02908E826}", "IKpdTObject"},
    {capnp::typeId<schema::IKpdNotify>(), "{87B85380-1186-11D4-8701-00E02908E826}", "IKpdNotify"},
    {capnp::typeId<schema::ISupportErrorInfo>(), "{DF0B3D60-548F-101B-8E65-08002B2BD119}", "ISupportErrorInfo"},
    {capnp::typeId<schema::ITKSConsoleComponentKeypadServer>(), "{E8442851-7D1D-11D4-B7EE-0050DA2808F2}",
     "ITKSConsoleComponent_KeypadServer"},
    {capnp::typeId<schema::ITKSDAO>(), "{000C9411-7E45-11D2-B4FE-00105A16F164}", "ITKSDAO"},
    {capnp::typeId<schema::ICompositeFile>(), "{8B4CFA70-793A-11D0-98C6-0060974F96EB}", "ICompositeFile"},
    {capnp::typeId<schema::ISetConfigFile>(), "{C312D7F0-2BC1-11D1-BF20-0060083188E7}", "ISetConfigFile"},
    {capnp::typeId<schema::IActiveIni>(), "{152EEDB4-AA01-11D0-98E5-0060974F96EB}", "IActiveIni"},
    {capnp::typeId<schema::ICorvaneRegistry>(), "{006D72F8-845A-11D0-98CD-0060974F96EB}", "ICorvaneRegistry"},
    {capnp::typeId<schema::ISetConfigNotify>(), "{C312D7F2-2BC1-11D1-BF20-0060083188E7}", "ISetConfigNotify"},
    {capnp::typeId<schema::IConfigNotify>(), "{C312D7F3-2BC1-11D1-BF20-0060083188E7}", "IConfigNotify"},
    {capnp::typeId<schema::ISwitcherDescription>(), "{006D72F2-845A-11D0-98CD-0060974F96EB}", "ISwitcherDescription"},
    {capnp::typeId<schema::ISwitcherDescription2>(), "{C312D806-2BC1-11D1-BF20-0060083188E7}", "ISwitcherDescription2"},
    {capnp::typeId<schema::ITInputSet>(), "{4DA9C850-81F5-11D0-98CC-0060974F96EB}", "ITInputSet"},
    {capnp::typeId<schema::ITInputSet2>(), "{C312D803-2BC1-11D1-BF20-0060083188E7}", "ITInputSet2"},
    {capnp::typeId<schema::ITOutputSet>(), "{4DA9C852-81F5-11D0-98CC-0060974F96EB}", "ITOutputSet"},
    {capnp::typeId<schema::ITOutputSet2>(), "{C312D804-2BC1-11D1-BF20-0060083188E7}", "ITOutputSet2"},
    {capnp::typeId<schema::ITLevelSet>(), "{4DA9C854-81F5-11D0-98CC-0060974F96EB}", "ITLevelSet"},
    {capnp::typeId<schema::IKPDDevices>(), "{4DA9C856-81F5-11D0-98CC-0060974F96EB}", "IKPDDevices"},
    {capnp::typeId<schema::IKPDDevices2>(), "{C312D808-2BC1-11D1-BF20-0060083188E7}", "IKPDDevices2"},
    {capnp::typeId<schema::ISwitcherOutput>(), "{006D72F4-845A-11D0-98CD-0060974F96EB}", "ISwitcherOutput"},
    {capnp::typeId<schema::ISwitcherOutput2>(), "{C312D807-2BC1-11D1-BF20-0060083188E7}", "ISwitcherOutput2"},
    {capnp::typeId<schema::ISwitcherInput>(), "{006D72F6-845A-11D0-98CD-0060974F96EB}", "ISwitcherInput"},
    {capnp::typeId<schema::IMachineControlTable>(), "{152EEDB0-AA01-11D0-98E5-0060974F96EB}", "IMachineControlTable"},
    {capnp::typeId<schema::INetDescTable>(), "{152EEDB2-AA01-11D0-98E5-0060974F96EB}", "INetDescTable"},
    {capnp::typeId<schema::ITallyDepnTable>(), "{9ACD11B0-05DF-11D4-B194-00500476870B}", "ITallyDepnTable"},
    {capnp::typeId<schema::ITallyRelayTable>(), "{A2237DF2-3767-49D0-8BAA-BEA7D584C2B4}", "ITallyRelayTable"},
    {capnp::typeId<schema::IPassword>(), "{C312D809-2BC1-11D1-BF20-0060083188E7}", "IPassword"},
    {capnp::typeId<schema::IPathFinding>(), "{0DF8DE51-D6AA-11D0-98EC-0060974F96EB}", "IPathFinding"},
    {capnp::typeId<schema::ISerialProtocol>(), "{C312D801-2BC1-11D1-BF20-0060083188E7}", "ISerialProtocol"},
    {capnp::typeId<schema::IBaudRate>(), "{C312D805-2BC1-11D1-BF20-0060083188E7}", "IBaudRate"},
    {capnp::typeId<schema::IVantorInputSet>(), "{C312D7F5-2BC1-11D1-BF20-0060083188E7}", "IVantorInputSet"},
    {capnp::typeId<schema::IVantorSystemTable>(), "{C312D7F6-2BC1-11D1-BF20-0060083188E7}", "IVantorSystemTable"},
    {capnp::typeId<schema::IVantorLevelSet>(), "{C312D7F7-2BC1-11D1-BF20-0060083188E7}", "IVantorLevelSet"},
    {capnp::typeId<schema::IVantorCPDTable>(), "{C312D7F8-2BC1-11D1-BF20-0060083188E7}", "IVantorCPDTable"},
    {capnp::typeId<schema::IVantorControlDescription>(), "{C312D7FD-2BC1-11D1-BF20-0060083188E7}",
     "IVantorControlDescription"},
    {capnp::typeId<schema::IVantorSysDelgTable>(), "{C312D7FF-2BC1-11D1-BF20-0060083188E7}", "IVantorSysDelgTable"},
    {capnp::typeId<schema::IJournalServer>(), "{4AC27571-2A13-11D1-BF20-0060083188E7}", "IJournalServer"},
    {capnp::typeId<schema::IJournalServer2>(), "{4AC27574-2A13-11D1-BF20-0060083188E7}", "IJournalServer2"},
    {capnp::typeId<schema::IFileAccess>(), "{58D660A2-1CCF-11D1-BF19-0060083188E7}", "IFileAccess"},
};

// The entry of a schema id or of a braced GUID (any letter case); nothing when unknown.
std::optional<InterfaceId> FindInterface(std::uint64_t iid);
std::optional<InterfaceId> FindInterface(std::string_view guid);

}  // namespace suite::common
