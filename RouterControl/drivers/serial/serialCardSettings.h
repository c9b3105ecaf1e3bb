#pragma once
// What the serial-processor cards take from the configuration set: the loader and
// application images and, per system port (card × 8 + port on the card), the protocol
// image, baud rate, port parameters and options. The board's settings read the serial
// protocol and serial port images; a test may install settings of its own.

#include <cstdint>

#include "RouterControl/core/util/subject.h"
#include "RouterControl/drivers/serial/controlChannelLib.h"

namespace rc {

class SerialCardSettings {
 public:
  struct Port {
    CardSource protocol;  // no image: the port has no protocol
    std::uint32_t baud = 0;
    std::uint8_t first = 0, second = 0;
    std::uint32_t option1 = 0, option2 = 0;
  };

  virtual ~SerialCardSettings() = default;
  virtual CardSource Loader() const = 0;
  virtual CardSource Application() const = 0;
  virtual Port PortSettings(int systemPort) const = 0;
  // The subject whose notification means the ports' settings changed; null for none.
  virtual Subject* Changes() const = 0;
};

// The installed settings: a test's, or the board configuration's.
SerialCardSettings& serialCardSettings();
void serialCardSettingsSet(SerialCardSettings* settings);

}  // namespace rc
