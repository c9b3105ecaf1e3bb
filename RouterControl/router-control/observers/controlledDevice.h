#pragma once
// A control device: a router device speaking one control protocol. The routing engine sees
// it only through this interface; the control protocols implement it. Its switch observer
// hands it each switch list it waits for when the list comes back with its status.

#include "RouterControl/core/records/routerStatusList.h"

namespace rc {

class ControlledDevice {
 public:
  virtual ~ControlledDevice() = default;
  // A switch list the device waits for has come back with its status; the device keeps no
  // reference to the list after the call.
  virtual void SwitchNotification(RouterStatusList& list) = 0;
  // Reloads what the device takes from the configuration; 0 on success.
  virtual int InitializeConfiguration() { return 0; }
  // Prints the device's state.
  virtual void Show() {}
};

}  // namespace rc
