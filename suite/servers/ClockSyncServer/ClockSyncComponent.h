#pragma once
// The time-synchronisation server's component. While at least one component's session runs
// (StartSync until the component is released), the server sends the socket library's time
// synchronisation message with the PC's local time to every board of the active set (on the
// installation's communication port), at
// once and then every period ("SOFTWARE\Tarnwood\Corvane\ClockSync", "Period", seconds,
// default 60). The message carries hours·65536 | minutes·256 | seconds, month·65536 |
// day·256 | year of the century, and the frame of the second at 30 frames a second.

#include <cstdint>

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/clocksync.capnp.h"

namespace suite::clocksync {

inline constexpr const char* kClockSyncKey = "SOFTWARE\\Tarnwood\\Corvane\\ClockSync";
inline constexpr std::uint32_t kDefaultPeriod = 60;

class ClockSyncComponent final : public suite::common::CvComponent<suite::schema::IClockSync> {
 public:
  ~ClockSyncComponent() override;
  void onDisconnect() override;
  kj::Promise<void> startSync(StartSyncContext context) override;

 private:
  void end();
  bool syncing_ = false;
};

}  // namespace suite::clocksync
