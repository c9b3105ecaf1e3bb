#include "RouterControl/drivers/serialRouterDriverInt.h"

#include "RouterControl/drivers/serialRouterDriver.h"

namespace rc {

SerialRouterDriverInt* SerialRouterDriverInt::Instance() {
  static SerialRouterDriverInt facade;
  return &facade;
}

void SerialRouterDriverInt::UpdateStatus(const TakeList& reply) {
  SerialRouterDriver::Instance()->UpdateStatus(reply);
}

void SerialRouterDriverInt::InitSerialPortDrivers() {
  SerialRouterDriver::Instance()->InitSerialDrivers();
}

}  // namespace rc
