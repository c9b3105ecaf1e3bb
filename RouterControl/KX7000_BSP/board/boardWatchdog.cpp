// The board's hardware watchdog (units of 18 ms) as the library drives it.

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"

namespace bsp {

using namespace detail;

int kx7000WatchDogSet(int count) {
  KX_ASSERT(cm.ready);
  KX_ASSERT(count >= 1 && count <= 127);
  IntGuard lock;
  if (cm.wdRunning) {
    hw().Out16(kPortSyncCfg, hw().In16(kPortSyncCfg) & 0x7FFF);
    cm.wdRunning = 0;
  }
  cm.wdCount = static_cast<std::uint16_t>(count);
  return 0;
}

// The watchdog's state is shared by the tasks that drive it (the serial cards' channel enables
// it while the refresher sets and restarts it): it is read and written under the interrupt lock.
int kx7000WatchDogEnable() {
  KX_ASSERT(cm.ready);
  IntGuard lock;
  cm.wdEnabled = 1;
  return 0;
}

int kx7000WatchDogRestart() {
  KX_ASSERT(cm.ready);
  // Not enabled, or enabled before any count was set (the serial cards' channel enables it
  // at its start, the refresher sets the count at its own): nothing to restart yet.
  IntGuard lock;
  if (!cm.wdEnabled || cm.wdCount == 0) {
    return -1;
  }
  hw().Out16(kPortSyncCfg,
             static_cast<std::uint16_t>((hw().In16(kPortSyncCfg) & 0x00FF) | 0x8000 | ((cm.wdCount & 0x7F) << 8)));
  cm.wdRunning = 1;
  return 0;
}

int kx7000WatchDogDisable() {
  KX_ASSERT(cm.ready);
  IntGuard lock;
  hw().Out16(kPortSyncCfg, hw().In16(kPortSyncCfg) & 0x7FFF);
  cm.wdEnabled = 0;
  cm.wdRunning = 0;
  return 0;
}

}  // namespace bsp
