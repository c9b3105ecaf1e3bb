#include "RouterControl/core/time/realTimeClock.h"

#include "RouterControl/KX7000_BSP/board/sysLib.h"

namespace rc {

RealTimeClock* RealTimeClock::Instance() {
  static RealTimeClock* instance = new RealTimeClock;  // never destroyed
  return instance;
}

void RealTimeClock::SetClock(const std::tm* local) { bsp::sysRtcSet(local); }

}  // namespace rc
