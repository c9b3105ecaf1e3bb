#include "suite/servers/TKSServer/ServerTable.h"

#include <capnp/schema.h>

#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/ClockSyncNames.h"
#include "suite/lib/common/LineLoadNames.h"
#include "suite/lib/common/VantorInfoNames.h"
#include "suite/schema/errorinfo.capnp.h"
#include "suite/schema/keypad.capnp.h"

namespace suite::tksserver {

namespace {
constexpr const char* kInvalid = "Invalid Server";
bool inTable(int idx) {
  return idx >= 0 && idx < kServerCount;
}
}  // namespace

const std::array<ServerRow, kServerCount>& ServerTable() {
  static const std::uint64_t errorInfo = capnp::typeId<suite::schema::ICvErrorInfo>();
  static const std::array<ServerRow, kServerCount> table{{
      {"Machine Control", "{873619B4-B51F-11d1-BF81-0060083188E7}", errorInfo},
      {"Machine Status", "{F780BE54-DD15-11d0-98EF-0060974F96EB}", errorInfo},
      {"Error Status", "{5F3F9704-E0E3-11d0-98F1-0060974F96EB}", errorInfo},
      {"CommandDeck", "{DA956624-9E61-11d1-BF71-0060083188E7}", errorInfo},
      {"Router Control", "{D6EA8960-9F16-11d0-98DD-0060974F96EB}", errorInfo},
      {"Router Status", "{62F8ABB0-6DA1-11D4-B7EC-0050DA2808F2}", errorInfo},
      {"File Access", "{58D660A6-1CCF-11d1-BF19-0060083188E7}", errorInfo},
      {"Configuration", "{E5D1DC80-D420-11d3-BE6D-00105A16F164}", errorInfo},
      {"Time Sync", suite::clocksync::kConsoleClassId, errorInfo},
      {"CardWatch", "{591636A6-2546-11d1-BF1C-0060083188E7}", errorInfo},
      {"TKS DAO", "{000C9414-7E45-11d2-B4FE-00105A16F164}", errorInfo},
      {"TFTP", "{0E59A464-1749-11d2-BFC2-0060083188E7}", errorInfo},
      {"Log", "{4AC27575-2A13-11d1-BF20-0060083188E7}", errorInfo},
      {"Vantor Info", suite::vantorinfo::kConsoleClassId, errorInfo},
      {"PL Download", suite::lineload::kConsoleClassId, errorInfo},
      {"KPD", "{E8442852-7D1D-11D4-B7EE-0050DA2808F2}",
       capnp::typeId<suite::schema::ITKSConsoleComponentKeypadServer>()},
  }};
  return table;
}

std::string GetTKSServerGUID(int idxServer) {
  return inTable(idxServer) ? ServerTable()[idxServer].clsid : kInvalid;
}

std::string GetTKSServerName(int idxServer) {
  return inTable(idxServer) ? ServerTable()[idxServer].name : kInvalid;
}

std::int32_t RowStatus(int idxServer, bool held) {
  auto guid = GetTKSServerGUID(idxServer);
  if (guid == kInvalid)
    return kInvalidServer;
  try {
    platform::registry::SettingsStore store;
    if (!store.exists(platform::registry::Hive::ClassesRoot, "CLSID\\" + guid))
      return kNotRegistered;
  } catch (const std::exception&) {
    return kNotRegistered;
  }
  return held ? kHeld : kNotHeld;
}

}  // namespace suite::tksserver
