#pragma once
// The observer that reboots the board when the storyboard has slack time: its Update
// runs in the storyboard's task once no deferred work is due within the frames it
// was registered for.

#include "RouterControl/core/util/observer.h"
#include "RouterControl/host/rebootLib.h"

namespace rc {

class RebootObserver : public Observer {
 public:
  void Update(void* /*subject*/) override { rtos::reboot(rtos::BOOT_NORMAL); }
};

}  // namespace rc
