#include "suite/servers/TKSServer/ServerTable.h"

#include <capnp/schema.h>

#include "platform/registry/SettingsStore.h"
#include "suite/lib/ids/ServerCatalogue.h"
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
  static const std::array<ServerRow, kServerCount> table = [] {
    const std::uint64_t errorInfo = capnp::typeId<suite::schema::ICvErrorInfo>();
    const std::uint64_t keypad = capnp::typeId<suite::schema::ITKSConsoleComponentKeypadServer>();
    std::array<ServerRow, kServerCount> rows{};
    for (int i = 0; i < kServerCount; ++i) {
      const auto& e = ids::kServerCatalogue[static_cast<std::size_t>(i)];
      rows[static_cast<std::size_t>(i)] = {e.name, e.consoleClass->text(), e.keypadConsole ? keypad : errorInfo};
    }
    return rows;
  }();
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
