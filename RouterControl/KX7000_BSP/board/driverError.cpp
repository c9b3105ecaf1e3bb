#include "RouterControl/KX7000_BSP/board/driverError.h"

#include <cerrno>
#include <cstdio>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/sync/timestamp.h"

namespace bsp {

const char* driverErrorText(int code) {
  switch (code) {
    case kErrBoardNotPresent:
      return "KX-7000 board not present";
    case kErrXptTooManyTakes:
      return "Too many takes for the crosspoint bank";
    case kErrXptBankNotFree:
      return "Crosspoint loading bank not free";
    case kErrXptBankMovedOn:
      return "Crosspoint loading bank moved on during the load";
    case kErrXptStandby:
      return "Board is not active on the crosspoint bus";
    case kErrSerialNoCard:
      return "No serial card at that I/O base";
    case kErrSerialBadCard:
      return "Serial card not installed or bad argument";
    case kErrSerialNoList:
      return "Serial service list not initialized";
    case kErrNoBootDisk:
      return "No boot disk";
    case kErrNoAuxDisk:
      return "No auxiliary disk";
    case kErrNoFloppy:
      return "No floppy disk";
    case kErrTimestampNotReady:
      return "Timestamp library not initialized";
    default:
      return "Unknown error";
  }
}

void driverErrorReport(const char* routine, const char* file, int line, int code) {
  errno = code;
  char text[256];
  if (hostIntContext()) {
    std::snprintf(text, sizeof text, "%s (%s line %d): Errno 0x%x\n", routine, file, line, code);
  } else {
    std::snprintf(text, sizeof text, "%s (%s line %d): %s\n", routine, file, line, driverErrorText(code));
  }
  hostLog(text);
}

}  // namespace bsp
