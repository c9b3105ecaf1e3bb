#pragma once
// The narrow facade through which the serial side reaches the serial router driver: the
// serial router controls hand it every router reply, the serial channel task has it queue the
// routers' start-up requests again after the cards were restarted. It has no state.

#include <cstdint>

namespace rc {

class SerialRouterDriverInt {
 public:
  // A router reply in physical terms. Status bits: 0x80 the router has not confirmed the
  // crosspoint, 0x04 it reports the output protected, 0x20 unprotected.
  struct TakeList {
    std::uint16_t physicalLevel = 0;
    std::uint16_t physicalInput = 0;
    std::uint16_t physicalOutput = 0;
    std::uint16_t status = 0;
  };
  enum : std::uint16_t { NOT_CONFIRMED = 0x80, PROTECTED = 0x04, UNPROTECTED = 0x20 };

  // The one facade, made on first use.
  static SerialRouterDriverInt* Instance();

  // Takes a router reply into the status table (the serial router driver, made on first use).
  void UpdateStatus(const TakeList& reply);
  // Queues the serial routers' start-up requests again.
  void InitSerialPortDrivers();
};

}  // namespace rc
