#pragma once
// This board's serial ports as the serial card opens them: protocol, baud rate, program
// and parameters from the serial protocol image, and two option words from the panel
// table. Restoring checks that every port running a panel protocol has its panel.

#include <cstdint>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

class SerialProtocolImage;
class SwitcherCpSpecImage;

struct SerialPortCopy {
  bool valid = false;
  std::uint32_t crc = 0;  // a change counter
  std::uint32_t protocolCrc = 0, specCrc = 0;
};

class SerialPortImage : public ConfigImage<SerialPortCopy> {
 public:
  SerialPortImage(SwitcherCpSpecImage* spec, SerialProtocolImage* protocols);
  const char* GetImageName() const override { return "SerialPort"; }
  bool AltIsDynamicallySwappable() const override { return alternate_->valid; }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  void GetOptions(std::uint16_t port, unsigned int& option1, unsigned int& option2) const;
  static const char* ProtocolName(unsigned char code);
  static bool PanelProtocol(unsigned char code) { return code == ',' || code == '-' || code == '.' || code == ']'; }

 private:
  SwitcherCpSpecImage* spec_;
  SerialProtocolImage* protocols_;
};

}  // namespace rc
