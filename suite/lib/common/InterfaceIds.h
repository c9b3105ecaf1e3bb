#pragma once
// The suite's interfaces by their two names: the schema id that calls carry and the
// interface's GUID, for the places that print or compare GUIDs (the console, the remote set-up
// control). Each interface's schema is paired here with its id; its GUID and name are the id
// table's.

#include <capnp/capability.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
  std::uint64_t iid = 0;  // the schema id
  std::string_view guid;  // braced
  std::string_view name;
};

// Each interface's schema and its id, whose entry in the id table gives its GUID and name.
struct InterfaceSchema {
  std::uint64_t iid;
  const ids::Guid* id;
};
inline constexpr InterfaceSchema kInterfaceSchemas[] = {
    {capnp::typeId<platform::com::schema::Unknown>(), &ids::kIUnknown},
    {capnp::typeId<schema::ICvErrorInfo>(), &ids::kICvErrorInfo},
    {capnp::typeId<schema::IErrNotify>(), &ids::kIErrNotify},
    {capnp::typeId<schema::IErrStat>(), &ids::kIErrStat},
    {capnp::typeId<schema::IMachNotify>(), &ids::kIMachNotify},
    {capnp::typeId<schema::IMachStat>(), &ids::kIMachStat},
    {capnp::typeId<schema::IRouterStatus>(), &ids::kIRouterStatus},
    {capnp::typeId<schema::IRouterNotify>(), &ids::kIRouterNotify},
    {capnp::typeId<schema::IRouterNotify2>(), &ids::kIRouterNotify2},
    {capnp::typeId<schema::IRouterNotify3>(), &ids::kIRouterNotify3},
    {capnp::typeId<schema::IBoardNotify>(), &ids::kIBoardNotify},
    {capnp::typeId<schema::IBoardStat>(), &ids::kIBoardStat},
    {capnp::typeId<schema::IBoardStat2>(), &ids::kIBoardStat2},
    {capnp::typeId<schema::IBoardStat3>(), &ids::kIBoardStat3},
    {capnp::typeId<schema::IKpdTObject>(), &ids::kIKpdTObject},
    {capnp::typeId<schema::IKpdNotify>(), &ids::kIKpdNotify},
    {capnp::typeId<schema::ISupportErrorInfo>(), &ids::kISupportErrorInfo},
    {capnp::typeId<schema::ITKSConsoleComponentKeypadServer>(), &ids::kITKSConsoleComponentKeypadServer},
    {capnp::typeId<schema::ITKSDAO>(), &ids::kITKSDAO},
    {capnp::typeId<schema::ICompositeFile>(), &ids::kICompositeFile},
    {capnp::typeId<schema::ISetConfigFile>(), &ids::kISetConfigFile},
    {capnp::typeId<schema::IActiveIni>(), &ids::kIActiveIni},
    {capnp::typeId<schema::ICorvaneRegistry>(), &ids::kICorvaneRegistry},
    {capnp::typeId<schema::ISetConfigNotify>(), &ids::kISetConfigNotify},
    {capnp::typeId<schema::IConfigNotify>(), &ids::kIConfigNotify},
    {capnp::typeId<schema::ISwitcherDescription>(), &ids::kISwitcherDescription},
    {capnp::typeId<schema::ISwitcherDescription2>(), &ids::kISwitcherDescription2},
    {capnp::typeId<schema::ITInputSet>(), &ids::kITInputSet},
    {capnp::typeId<schema::ITInputSet2>(), &ids::kITInputSet2},
    {capnp::typeId<schema::ITOutputSet>(), &ids::kITOutputSet},
    {capnp::typeId<schema::ITOutputSet2>(), &ids::kITOutputSet2},
    {capnp::typeId<schema::ITLevelSet>(), &ids::kITLevelSet},
    {capnp::typeId<schema::IKPDDevices>(), &ids::kIKPDDevices},
    {capnp::typeId<schema::IKPDDevices2>(), &ids::kIKPDDevices2},
    {capnp::typeId<schema::ISwitcherOutput>(), &ids::kISwitcherOutput},
    {capnp::typeId<schema::ISwitcherOutput2>(), &ids::kISwitcherOutput2},
    {capnp::typeId<schema::ISwitcherInput>(), &ids::kISwitcherInput},
    {capnp::typeId<schema::IMachineControlTable>(), &ids::kIMachineControlTable},
    {capnp::typeId<schema::INetDescTable>(), &ids::kINetDescTable},
    {capnp::typeId<schema::ITallyDepnTable>(), &ids::kITallyDepnTable},
    {capnp::typeId<schema::ITallyRelayTable>(), &ids::kITallyRelayTable},
    {capnp::typeId<schema::IPassword>(), &ids::kIPassword},
    {capnp::typeId<schema::IPathFinding>(), &ids::kIPathFinding},
    {capnp::typeId<schema::ISerialProtocol>(), &ids::kISerialProtocol},
    {capnp::typeId<schema::IBaudRate>(), &ids::kIBaudRate},
    {capnp::typeId<schema::IVantorInputSet>(), &ids::kIVantorInputSet},
    {capnp::typeId<schema::IVantorSystemTable>(), &ids::kIVantorSystemTable},
    {capnp::typeId<schema::IVantorLevelSet>(), &ids::kIVantorLevelSet},
    {capnp::typeId<schema::IVantorCPDTable>(), &ids::kIVantorCPDTable},
    {capnp::typeId<schema::IVantorControlDescription>(), &ids::kIVantorControlDescription},
    {capnp::typeId<schema::IVantorSysDelgTable>(), &ids::kIVantorSysDelgTable},
    {capnp::typeId<schema::IJournalServer>(), &ids::kIJournalServer},
    {capnp::typeId<schema::IJournalServer2>(), &ids::kIJournalServer2},
    {capnp::typeId<schema::IFileAccess>(), &ids::kIFileAccess},
};

// Whether two ids of the id table are one: by their text, which the table holds once (the
// addresses of two ids cannot be compared while compiling under the sanitizers); most differ in
// their first characters.
constexpr bool SameId(const ids::Guid& a, const ids::Guid& b) {
  for (std::size_t i = 0; i < ids::Guid::kLength; ++i)
    if (a.text()[i] != b.text()[i])
      return false;
  return true;
}

// The interface of `schema` as the id table names it; an id the table does not hold as an
// interface fails the build.
constexpr InterfaceId InterfaceIdOf(const InterfaceSchema& schema) {
  for (const auto& e : ids::kIdTable)
    if (SameId(*e.id, *schema.id)) {
      if (e.kind != ids::Kind::Interface)
        throw "an id of the id table that is not an interface's";
      return {schema.iid, e.id->text(), e.name};
    }
  throw "an id the id table does not hold";
}

inline constexpr auto kInterfaceIds = [] {
  std::array<InterfaceId, std::size(kInterfaceSchemas)> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = InterfaceIdOf(kInterfaceSchemas[i]);
  return all;
}();

// The entry of a schema id or of a braced GUID (any letter case); nothing when unknown.
std::optional<InterfaceId> FindInterface(std::uint64_t iid);
std::optional<InterfaceId> FindInterface(std::string_view guid);

}  // namespace suite::common
