// Show commands of the board library, printed to the calling shell.

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/host/shell/shell.h"

namespace bsp {

using namespace detail;
using rtos::shellPrintf;

namespace {

double usec(std::uint32_t ticks) {
  return ticks / timestampTicksPerMicrosecond();
}

void printTiming(const char* what, const Extremes& e) {
  shellPrintf("%s processing takes from %5.1f uS to %5.1f uS\n", what, usec(e.min == 0xFFFFFFFF ? 0 : e.min),
              usec(e.max));
}

// The routine's plain name from the symbol table ("xptSyncInt"), or empty.
std::string symbolName(const void* routine) {
  Dl_info info{};
  if (!dladdr(routine, &info) || !info.dli_sname || info.dli_saddr != routine) {
    return {};
  }
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : info.dli_sname;
  std::free(demangled);
  name = name.substr(0, name.find('('));
  if (auto colon = name.rfind("::"); colon != std::string::npos) {
    name = name.substr(colon + 2);
  }
  return name;
}

// "%s(0x%x)" with the routine's symbol name, or "(*0x%08x)(0x%x)" without one.
void printRoutine(const void* routine, long arg, const char* indent, bool withArg) {
  std::string name = symbolName(routine);
  if (!name.empty()) {
    if (withArg) {
      shellPrintf("%s%s(0x%lx)", indent, name.c_str(), arg);
    } else {
      shellPrintf("%s%s()", indent, name.c_str());
    }
  } else if (withArg) {
    shellPrintf("%s(*0x%08lx)(0x%lx)", indent, reinterpret_cast<unsigned long>(routine), arg);
  } else {
    shellPrintf("%s(*0x%08lx)()", indent, reinterpret_cast<unsigned long>(routine));
  }
}

const char* kFieldNames[] = {"1,2", "1", "2", "1,2"};

}  // namespace

int xptShow() {
  if (!xpt.initialized) {
    shellPrintf("Xpt bus has not been initialized.\n");
    return -1;
  }
  std::uint16_t cfg = KxHardware::Instance().In16(kPortXptCfg);
  shellPrintf("Xpt Bus ------------------------------------------ %s\n", (cfg & 0x8000) ? "Active" : "Standby");
  shellPrintf("Vertical Interval Takes on field(s): %s -- Line displacement: %.1f\n", kFieldNames[(cfg >> 3) & 3],
              9.5 + 0.5 * ((cfg >> 5) & 7));
  shellPrintf("Status Mode: %s -- xptMode: %s\n",
              xpt.xptStatusMode == POS_STATUS ? "Positive Status" : "Negative Status",
              xpt.xptMode == XPT_ACTIVE ? "XPT_ACTIVE" : "XPT_STANDBY");
  printTiming("Take interrupt", xpt.takeTime);
  printTiming("Status interrupt", xpt.statusTime);
  shellPrintf("Total Number of Takes : %u\n", xpt.totalTakes);
  shellPrintf("Total Number of Status: %u\n", xpt.totalStatus);
  shellPrintf("Banks with:\n");
  const auto& e = xpt.errors;
  shellPrintf("Takes not confirmed   : %6d    Takes not asserted    : %6d\n", e[0], e[1]);
  shellPrintf("Confirm level errors  : %6d    Take level errors     : %6d\n", e[2], e[3]);
  shellPrintf("Clock level errors    : %6d    Data level errors     : %6d\n", e[4], e[5]);
  shellPrintf("Reset level errors    : %6d    Input group errors    : %6d\n", e[6], e[7]);
  shellPrintf("Level group errors    : %6d    Output group errors   : %6d\n", e[8], e[9]);
  shellPrintf("Control group errors  : %6d    Hardware/state errors : %6d\n", e[10], e[11]);
  return 0;
}

int syncShow() {
  if (!sync.initialized) {
    shellPrintf("syncLib has not been initialized\n");
    return 0;
  }
  const auto& r = sync.table[sync.standard];
  shellPrintf("Video Sync ------------------------------------------ %s\n", sync.present ? "Valid" : "INVALID");
  shellPrintf("Sync standard: %s (%d Hz %s)\n", r.name, r.fieldRate,
              r.fieldsPerFrame == 2 ? "Interlaced" : "Progressive");
  shellPrintf("SYNC Line displacement: %.1f\n", 9.5 + 0.5 * ((KxHardware::Instance().In16(kPortSyncCfg) >> 5) & 7));
  printTiming("Sync interrupt", sync.time);
  shellPrintf("Sync was present for %u intervals\nSync was missing for %u intervals\nSync lost %u times\n",
              sync.presentIntervals, sync.missingIntervals, sync.losses);
  SyncInfo info;
  syncInfoGet(&info);
  long minutes = (hostClockGet().tv_sec - static_cast<long>(sync.calibrationSeconds)) / 60;
  if (sync.calibrationSeconds != 0 && minutes > 0) {
    shellPrintf("Sync has drifted with respect to real-time by %d uS/min over %ld minutes\n", info.driftUsPerMinute,
                minutes);
  }
  shellPrintf("Video time differs from real-time by %d mS +/- %d mS\n", info.realMinusVideoMs, 1000 / hostClkRate());
  // The routines as they are now, taken under the interrupt lock that their registration holds
  // (a task may add one meanwhile); printed after it is let go.
  std::vector<SyncService> services;
  {
    IntGuard lock;
    services.assign(sync.services.begin(), sync.services.end());
  }
  if (services.empty()) {
    shellPrintf("No sync interrupt service routines registered\n");
    return 0;
  }
  shellPrintf("Registered sync interrupt service routines:\n");
  for (const auto& s : services) {
    printRoutine(reinterpret_cast<const void*>(s.routine), s.arg, "", true);
    shellPrintf(" - called every %s\n", s.frameOnly ? "FRAME" : "SYNC");
  }
  return 0;
}

int timecodeShow() {
  shellPrintf("Timecode -------------------------------------------- %s\n",
              syncIsTimecodeValid() ? "Valid" : "INVALID");
  if (!timecode.received) {
    shellPrintf("Timecode not present\n");
    return 0;
  }
  shellPrintf("Last time received: %02x:%02x:%02x.%02x \n", timecode.hours, timecode.minutes, timecode.seconds,
              timecode.frames);
  shellPrintf("Timecode was present for %u frames\n", timecode.presentFrames);
  shellPrintf("Timecode lost %u times\n", timecode.lostCount);
  shellPrintf("Timecode was bad %u times\n", timecode.badCount);
  printTiming("Timecode interrupt", timecode.time);
  return 0;
}

int kx7000Show() {
  shellPrintf("KX-7000 -------------------------------------------- %s\n", (cm.status & 0x0010) ? "SLAVE" : "MASTER");
  shellPrintf("FPGA revision [%s]: 0x%x\n", "6J", cm.fpgaRevision);
  if (cm.wdEnabled) {
    shellPrintf("Watchdog is enabled and %srunning\n", cm.wdRunning ? "" : "not ");
    shellPrintf("Watchdog timeout is %5.3f S\n", cm.wdCount * 0.018);
  } else {
    shellPrintf("Watchdog is disabled\n");
  }
  shellPrintf("Redundancy interrupt has occured %u times\n", cm.redundancyInts);
  if (cm.redundancyInts) {
    printTiming("Redundancy interrupt", cm.redundancyTime);
  }
  if (cm.buttonChanges) {
    printTiming("Button", cm.buttonTime);
  }
  shellPrintf("Button service routine: ");
  if (cm.button) {
    printRoutine(reinterpret_cast<const void*>(cm.button), 0, "", false);
    shellPrintf("\n");
  } else {
    shellPrintf("No Service Routine(s) registered\n");
  }
  shellPrintf("\nRedundancy Service Routines:\n");
  shellPrintf("----------------------------\n");
  static const char* kTitles[kHooks] = {
      "Take Control: ", "\nRelinquish Control: ", "\nActive Control: ", "\nAbdicate Control: "};
  static const char* kNames[kHooks] = {"Take Control", "Relinquish", "Active", "Abdicate"};
  for (int h = 0; h < kHooks; ++h) {
    shellPrintf("%s", kTitles[h]);
    if (!cm.hookInstalled[h]) {
      shellPrintf("No Service Routine(s) registered\n");
      continue;
    }
    shellPrintf("Quantity of registered %s service routines: %d\n", kNames[h], static_cast<int>(cm.hooks[h].size()));
    for (const auto& entry : cm.hooks[h]) {
      printRoutine(reinterpret_cast<const void*>(entry.routine), entry.arg, "\t", true);
      shellPrintf("\n");
    }
  }
  return 0;
}

int fpnlStatusShow() {
  std::uint16_t s = KxHardware::Instance().In16(kPortControl);
  static const char* kStates[] = {"IDLE State", "CTL State ", "RLQ State ", "ACT State "};
  shellPrintf("FPNL: 0x%4x: %s ACT %d, RLQ %d, R_A %d, SLV %d\n", s, kStates[(s >> 8) & 3], s & 0x100, s & 0x40,
              s & 0x20, s & 0x10);
  return 0;
}

}  // namespace bsp
