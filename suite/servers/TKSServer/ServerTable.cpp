#include "suite/servers/TKSServer/ServerTable.h"

#include <capnp/schema.h>

#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/ClockSyncNames.h"
#include "suite/lib/common/LineLoadNames.h"
#include "suite/lib/common/VantorInfoNames.h"
#include "suite/lib/ids/IdTable.h"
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
      {"Machine Control", ids::kMachineControlConsole.text(), errorInfo},
      {"Machine Status", ids::kMachineStatusConsole.text(), errorInfo},
      {"Error Status", ids::kErrorStatusConsole.text(), errorInfo},
      {"CommandDeck", ids::kControlCenterConsole.text(), errorInfo},
      {"Router Control", ids::kRouterControlConsole.text(), errorInfo},
      {"Router Status", ids::kRouterStatusConsole.text(), errorInfo},
      {"File Access", ids::kFileAccessConsole.text(), errorInfo},
      {"Configuration", ids::kConfigurationConsole.text(), errorInfo},
      {"Time Sync", suite::clocksync::kConsoleClassId, errorInfo},
      {"CardWatch", ids::kBoardStatusConsole.text(), errorInfo},
      {"TKS DAO", ids::kTksDaoConsole.text(), errorInfo},
      {"TFTP", ids::kTftpConsole.text(), errorInfo},
      {"Log", ids::kLogConsole.text(), errorInfo},
      {"Vantor Info", suite::vantorinfo::kConsoleClassId, errorInfo},
      {"PL Download", suite::lineload::kConsoleClassId, errorInfo},
      {"KPD", ids::kKeypadConsole.text(), capnp::typeId<suite::schema::ITKSConsoleComponentKeypadServer>()},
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
