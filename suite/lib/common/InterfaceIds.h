#pragma once
// The suite's interfaces by their two names: the schema id that calls carry and the
// interface's GUID (from the id table), for the places that print or compare GUIDs (the
// console, the remote set-up control).

#include <capnp/capability.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/com/schema/com.capnp.h"
#include "suite/lib/ids/IdTable.h"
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
    {capnp::typeId<platform::com::schema::Unknown>(), ids::kIUnknown.text(), "IUnknown"},
    {capnp::typeId<schema::ICvErrorInfo>(), ids::kICvErrorInfo.text(), "ICvErrorInfo"},
    {capnp::typeId<schema::IErrNotify>(), ids::kIErrNotify.text(), "IErrNotify"},
    {capnp::typeId<schema::IErrStat>(), ids::kIErrStat.text(), "IErrStat"},
    {capnp::typeId<schema::IMachNotify>(), ids::kIMachNotify.text(), "IMachNotify"},
    {capnp::typeId<schema::IMachStat>(), ids::kIMachStat.text(), "IMachStat"},
    {capnp::typeId<schema::IRouterStatus>(), ids::kIRouterStatus.text(), "IRouterStatus"},
    {capnp::typeId<schema::IRouterNotify>(), ids::kIRouterNotify.text(), "IRouterNotify"},
    {capnp::typeId<schema::IRouterNotify2>(), ids::kIRouterNotify2.text(), "IRouterNotify2"},
    {capnp::typeId<schema::IRouterNotify3>(), ids::kIRouterNotify3.text(), "IRouterNotify3"},
    {capnp::typeId<schema::IBoardNotify>(), ids::kIBoardNotify.text(), "IBoardNotify"},
    {capnp::typeId<schema::IBoardStat>(), ids::kIBoardStat.text(), "IBoardStat"},
    {capnp::typeId<schema::IBoardStat2>(), ids::kIBoardStat2.text(), "IBoardStat2"},
    {capnp::typeId<schema::IBoardStat3>(), ids::kIBoardStat3.text(), "IBoardStat3"},
    {capnp::typeId<schema::IKpdTObject>(), ids::kIKpdTObject.text(), "IKpdTObject"},
    {capnp::typeId<schema::IKpdNotify>(), ids::kIKpdNotify.text(), "IKpdNotify"},
    {capnp::typeId<schema::ISupportErrorInfo>(), ids::kISupportErrorInfo.text(), "ISupportErrorInfo"},
    {capnp::typeId<schema::ITKSConsoleComponentKeypadServer>(), ids::kITKSConsoleComponentKeypadServer.text(),
     "ITKSConsoleComponent_KeypadServer"},
    {capnp::typeId<schema::ITKSDAO>(), ids::kITKSDAO.text(), "ITKSDAO"},
    {capnp::typeId<schema::ICompositeFile>(), ids::kICompositeFile.text(), "ICompositeFile"},
    {capnp::typeId<schema::ISetConfigFile>(), ids::kISetConfigFile.text(), "ISetConfigFile"},
    {capnp::typeId<schema::IActiveIni>(), ids::kIActiveIni.text(), "IActiveIni"},
    {capnp::typeId<schema::ICorvaneRegistry>(), ids::kICorvaneRegistry.text(), "ICorvaneRegistry"},
    {capnp::typeId<schema::ISetConfigNotify>(), ids::kISetConfigNotify.text(), "ISetConfigNotify"},
    {capnp::typeId<schema::IConfigNotify>(), ids::kIConfigNotify.text(), "IConfigNotify"},
    {capnp::typeId<schema::ISwitcherDescription>(), ids::kISwitcherDescription.text(), "ISwitcherDescription"},
    {capnp::typeId<schema::ISwitcherDescription2>(), ids::kISwitcherDescription2.text(), "ISwitcherDescription2"},
    {capnp::typeId<schema::ITInputSet>(), ids::kITInputSet.text(), "ITInputSet"},
    {capnp::typeId<schema::ITInputSet2>(), ids::kITInputSet2.text(), "ITInputSet2"},
    {capnp::typeId<schema::ITOutputSet>(), ids::kITOutputSet.text(), "ITOutputSet"},
    {capnp::typeId<schema::ITOutputSet2>(), ids::kITOutputSet2.text(), "ITOutputSet2"},
    {capnp::typeId<schema::ITLevelSet>(), ids::kITLevelSet.text(), "ITLevelSet"},
    {capnp::typeId<schema::IKPDDevices>(), ids::kIKPDDevices.text(), "IKPDDevices"},
    {capnp::typeId<schema::IKPDDevices2>(), ids::kIKPDDevices2.text(), "IKPDDevices2"},
    {capnp::typeId<schema::ISwitcherOutput>(), ids::kISwitcherOutput.text(), "ISwitcherOutput"},
    {capnp::typeId<schema::ISwitcherOutput2>(), ids::kISwitcherOutput2.text(), "ISwitcherOutput2"},
    {capnp::typeId<schema::ISwitcherInput>(), ids::kISwitcherInput.text(), "ISwitcherInput"},
    {capnp::typeId<schema::IMachineControlTable>(), ids::kIMachineControlTable.text(), "IMachineControlTable"},
    {capnp::typeId<schema::INetDescTable>(), ids::kINetDescTable.text(), "INetDescTable"},
    {capnp::typeId<schema::ITallyDepnTable>(), ids::kITallyDepnTable.text(), "ITallyDepnTable"},
    {capnp::typeId<schema::ITallyRelayTable>(), ids::kITallyRelayTable.text(), "ITallyRelayTable"},
    {capnp::typeId<schema::IPassword>(), ids::kIPassword.text(), "IPassword"},
    {capnp::typeId<schema::IPathFinding>(), ids::kIPathFinding.text(), "IPathFinding"},
    {capnp::typeId<schema::ISerialProtocol>(), ids::kISerialProtocol.text(), "ISerialProtocol"},
    {capnp::typeId<schema::IBaudRate>(), ids::kIBaudRate.text(), "IBaudRate"},
    {capnp::typeId<schema::IVantorInputSet>(), ids::kIVantorInputSet.text(), "IVantorInputSet"},
    {capnp::typeId<schema::IVantorSystemTable>(), ids::kIVantorSystemTable.text(), "IVantorSystemTable"},
    {capnp::typeId<schema::IVantorLevelSet>(), ids::kIVantorLevelSet.text(), "IVantorLevelSet"},
    {capnp::typeId<schema::IVantorCPDTable>(), ids::kIVantorCPDTable.text(), "IVantorCPDTable"},
    {capnp::typeId<schema::IVantorControlDescription>(), ids::kIVantorControlDescription.text(),
     "IVantorControlDescription"},
    {capnp::typeId<schema::IVantorSysDelgTable>(), ids::kIVantorSysDelgTable.text(), "IVantorSysDelgTable"},
    {capnp::typeId<schema::IJournalServer>(), ids::kIJournalServer.text(), "IJournalServer"},
    {capnp::typeId<schema::IJournalServer2>(), ids::kIJournalServer2.text(), "IJournalServer2"},
    {capnp::typeId<schema::IFileAccess>(), ids::kIFileAccess.text(), "IFileAccess"},
};

// The entry of a schema id or of a braced GUID (any letter case); nothing when unknown.
std::optional<InterfaceId> FindInterface(std::uint64_t iid);
std::optional<InterfaceId> FindInterface(std::string_view guid);

}  // namespace suite::common
