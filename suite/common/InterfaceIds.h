#pragma once
// The suite's interfaces by their two names: the schema id that calls carry and the
// interface's GUID, for the places that print or compare GUIDs (the console, the
// remote set-up control).

#include <capnp/capability.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/com/schema/com.capnp.h"
#include "suite/common/schema/errorinfo.capnp.h"
#include "suite/common/schema/errstat.capnp.h"
#include "suite/common/schema/keypad.capnp.h"
#include "suite/common/schema/setup.capnp.h"
#include "suite/common/schema/tksdao.capnp.h"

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
};

// The entry of a schema id or of a braced GUID (any letter case); nothing when unknown.
std::optional<InterfaceId> FindInterface(std::uint64_t iid);
std::optional<InterfaceId> FindInterface(std::string_view guid);

}  // namespace suite::common
