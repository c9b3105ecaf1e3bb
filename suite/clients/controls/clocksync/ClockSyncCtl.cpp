#include "suite/clients/controls/clocksync/ClockSyncCtl.h"

#include "suite/lib/common/ClockSyncNames.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

ClockSyncCtl::ClockSyncCtl() : server_(suite::clocksync::kProgId, "ClockSyncServer") {}

void ClockSyncCtl::StartSync() {
  server_.call(
      "Failed to start the time synchronisation.", [](auto& c) { return c.startSyncRequest(); }, [](auto&) {});
}

clientkit::Dispatch ClockSyncCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {4, "StartSync", MemberKind::Method, {}, VarType::Empty, clientkit::noResult([this](Args) { StartSync(); })},
      },
      {});
}

}  // namespace suite::controls
