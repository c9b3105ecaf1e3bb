#pragma once
// A control device: a router device speaking one control protocol. The routing engine sees
// it only through this interface; the control protocols implement it. Its switch observer
// hands it each switch list it waits for when the list comes back with its status, and the
// router observer each watched status change, closing the batch with CloseResponse.
//
// The device holds the translator it serves, the response it answers through and its
// device number; the derived device's constructor sets them.

#include <cstdint>

#include "RouterControl/core/records/routerStatus.h"
#include "RouterControl/core/records/routerStatusList.h"

namespace rc {

class ProtocolTranslator;
class Response;

class ControlledDevice {
 public:
  virtual ~ControlledDevice() = default;
  // A switch list the device waits for has come back with its status; the device keeps no
  // reference to the list after the call.
  virtual void SwitchNotification(RouterStatusList& list) = 0;
  // Reloads what the device takes from the configuration; 0 on success.
  virtual int InitializeConfiguration() { return 0; }
  // A watched output changed; `reportIndex` is what the device gave when it subscribed.
  virtual void UpdateStatus(RouterStatus& /*status*/, std::uint16_t /*reportIndex*/) {}
  // Ends a batch of UpdateStatus calls: the device sends what they added.
  virtual void CloseResponse() {}
  // Prints the device's state.
  virtual void Show() {}

  ProtocolTranslator* Translator() const { return translator; }
  Response* GetResponse() const { return response; }
  std::uint16_t DeviceNumber() const { return deviceNumber; }

 protected:
  ProtocolTranslator* translator = nullptr;
  Response* response = nullptr;
  std::uint16_t deviceNumber = 0;
};

}  // namespace rc
