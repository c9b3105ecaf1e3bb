#include "suite/clients/controls/setup/SetupCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

SetupCtl::SetupCtl() : server_("Corvane.Configuration.Server", "SetupServer") {}

bool SetupCtl::IsSetActive() {
  bool complete = false;
  // No set open: the answer is false, not an error.
  return server_.attempt([](auto& c) { return c.isCompleteCfgRequest(); },
                         [&](auto& r) { complete = r.getIsCompleteCfg() != 0; }) &&
         complete;
}

std::int16_t SetupCtl::ActiveSetCRC() {
  return Ask<std::int16_t>(
      server_, "Could not get the CRC of the active set.", [](auto& c) { return c.completeCfgCrcRequest(); },
      [](auto& r) { return static_cast<std::int16_t>(r.getCompleteCfgCrc()); });
}

clientkit::Dispatch SetupCtl::dispatch() {
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "IsSetActive",
           clientkit::MemberKind::Get,
           {},
           VarType::Boolean,
           [this](Args) { return Variant::boolean(IsSetActive()); }},
          {2,
           "ActiveSetCRC",
           clientkit::MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(ActiveSetCRC()); }},
      },
      {});
}

}  // namespace suite::controls
