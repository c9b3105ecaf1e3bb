// Front-panel buttons: polled at every sync, handed to the connected routine.

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"

namespace bsp {
namespace detail {
namespace {

// The four buttons of the control status word (bits 13, 12, 11 and 10) as bits 0 to 3.
unsigned buttonState(std::uint16_t status) {
  return ((status >> 13) & 1) | ((status >> 11) & 2) | ((status >> 9) & 4) | ((status >> 7) & 8);
}

}  // namespace

void processButtonPolling(std::uint16_t status) {
  if (((status ^ cm.status) & 0x3C00) == 0) {
    return;
  }
  TimestampTag start;
  timestampLogTime(&start);
  if (cm.button) {
    cm.button(static_cast<int>(buttonState(status)));
  }
  ++cm.buttonChanges;
  cm.buttonTime.Record(start);
}

}  // namespace detail

using namespace detail;

unsigned kx7000FrontPanelStateGet() {
  std::uint16_t status = sync.initialized ? cm.status.load() : hw().In16(kPortControl);
  return buttonState(status);
}

int kx7000ButtonConnect(ButtonRoutine routine) {
  cm.button = routine;
  return 0;
}

}  // namespace bsp
