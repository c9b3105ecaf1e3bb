// The board's commands in the target shell: the show commands of the board
// library, disk and clock tools, and the front-panel tool that shows the
// display and presses the buttons of the simulated panel.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/etherMonitor.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"
#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/KX7000_BSP/storage/diskTools.h"
#include "RouterControl/host/shell/shell.h"

namespace bsp {
namespace {

const char* kStateNames[] = {"IDLE", "TAKE CONTROL", "RELINQUISH", "ACTIVE"};

int frontPanelShow() {
  auto& hw = KxHardware::Instance();
  // The panel's state, as the board's interrupt code and the frame's arbiter change it under
  // the interrupt lock, is read under it at one moment, then shown.
  bool blank, alarm, ds1, master, remoteActive;
  std::uint8_t code;
  FrameArbiter::State state;
  {
    IntGuard lock;
    blank = hw.DisplayBlank();
    code = hw.DisplayCode();
    alarm = hw.Alarm();
    ds1 = hw.LedDs1();
    master = hw.Slot() == 0;
    state = hw.RedundancyState();
    remoteActive = hw.RemoteActive();
  }
  if (blank) {
    rtos::shellPrintf("Display  : (blank)\n");
  } else {
    rtos::shellPrintf("Display  : %02X (%d)\n", code, code);
  }
  unsigned buttons = kx7000FrontPanelStateGet();
  rtos::shellPrintf("Buttons  : %d %d %d %d\n", buttons & 1, (buttons >> 1) & 1, (buttons >> 2) & 1,
                    (buttons >> 3) & 1);
  rtos::shellPrintf("Alarm    : %s   DS1: %s\n", alarm ? "ON" : "off", ds1 ? "ON" : "off");
  rtos::shellPrintf("Board    : %s, %s%s\n", master ? "MASTER" : "SLAVE", kStateNames[state],
                    remoteActive ? " (partner active)" : "");
  return 0;
}

int frontPanelPress(int button) {
  if (button < 0 || button > 3) {
    rtos::shellPrintf("button is out of range (0-3).\n");
    return -1;
  }
  KxHardware::Instance().PressButton(button);
  return 0;
}

int frontPanelRelease(int button) {
  if (button < 0 || button > 3) {
    rtos::shellPrintf("button is out of range (0-3).\n");
    return -1;
  }
  KxHardware::Instance().ReleaseButton(button);
  return 0;
}

// The watchdog commands check what the operator typed; the library asserts its contracts.
int watchDogSetCommand(int count) {
  if (count < 1 || count > 127) {
    rtos::shellPrintf("watchdog count is out of range (1-127, in units of 18 ms).\n");
    return -1;
  }
  return kx7000WatchDogSet(count);
}

int watchDogRestartCommand() {
  bool noTimeOut;
  {
    IntGuard lock;
    noTimeOut = detail::cm.wdEnabled && detail::cm.wdCount == 0;
  }
  if (noTimeOut) {
    rtos::shellPrintf("the watchdog has no time-out yet: set one with kx7000WatchDogSet.\n");
    return -1;
  }
  return kx7000WatchDogRestart();
}

int rtcShow() {
  struct tm t {};
  sysRtcGet(&t);
  rtos::shellPrintf("%04d-%02d-%02d %02d:%02d:%02d\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                    t.tm_sec);
  return 0;
}

// Each crosspoint of `level` from output `first` on: its input and the frame of its last switch.
std::atomic<std::vector<std::uint16_t> (*)()> matrixLevels{nullptr};

// "0 to 2", or "0, 2, 5" for levels that do not follow one another.
std::string levelsText(std::vector<std::uint16_t> levels) {
  std::sort(levels.begin(), levels.end());
  bool runs = true;
  for (std::size_t i = 1; i < levels.size(); ++i) runs = runs && levels[i] == levels[i - 1] + 1;
  if (runs && levels.size() > 1)
    return std::to_string(levels.front()) + " to " + std::to_string(levels.back());
  std::string text;
  for (const std::uint16_t level : levels) text += (text.empty() ? "" : ", ") + std::to_string(level);
  return text;
}

int matrixShow(int level, int first, int count) {
  if (level < 0 || level > 0xFFFF || first < 0 || first > 0xFFFF || count < 0) {
    rtos::shellPrintf("usage: matrixShow level, first output, count\n");
    return -1;
  }
  if (auto* levels = matrixLevels.load()) {
    const std::vector<std::uint16_t> known = levels();
    if (std::find(known.begin(), known.end(), level) == known.end()) {
      if (known.empty())
        rtos::shellPrintf("matrixShow: no level %d (the board has no levels: its set gives it none)\n", level);
      else
        rtos::shellPrintf("matrixShow: no level %d (level%s %s)\n", level, known.size() == 1 ? "" : "s",
                          levelsText(known).c_str());
      return -1;
    }
  }
  const CrosspointMatrix& matrix = KxHardware::Instance().Matrix();
  rtos::shellPrintf("level %d: output input frame\n", level);
  for (int output = first; output < first + count && output <= 0xFFFF; ++output) {
    const auto input = matrix.Input(static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(output));
    if (input) {
      rtos::shellPrintf("  %5d %5u %llu\n", output, *input,
                        static_cast<unsigned long long>(
                            *matrix.LastFrame(static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(output))));
    } else {
      rtos::shellPrintf("  %5d     -\n", output);
    }
  }
  return 0;
}

// The newest `n` recorded switches with their frames, oldest first.
int matrixLog(int n) {
  if (n < 0) {
    rtos::shellPrintf("usage: matrixLog count\n");
    return -1;
  }
  const CrosspointMatrix& matrix = KxHardware::Instance().Matrix();
  rtos::shellPrintf("frame level output input flags\n");
  for (const auto& s : matrix.LastSwitches(static_cast<std::size_t>(n))) {
    rtos::shellPrintf("%llu %u %u %u %04X%s\n", static_cast<unsigned long long>(s.frame), s.level, s.output, s.input,
                      s.flags,
                      s.fault == CrosspointMatrix::Fault::kNone          ? ""
                      : s.fault == CrosspointMatrix::Fault::kUnconfirmed ? " unconfirmed"
                                                                         : " not asserted");
  }
  rtos::shellPrintf("%llu switches executed\n", static_cast<unsigned long long>(matrix.Executed()));
  // Where the board's control began, to read the switches of a takeover against.
  const KxHardware& board = KxHardware::Instance();
  rtos::shellPrintf("frame %llu now, the frame this board's since frame %llu\n",
                    static_cast<unsigned long long>(board.FrameCount()),
                    static_cast<unsigned long long>(board.ActiveSinceFrame()));
  return 0;
}

// The newest `n` recorded switches with the moments the bus met them, oldest first, on the host
// clock in ns: loaded, the nominal moment of the field that executed the take (F a frame's
// first field, S its second) and executed. The header gives the field grid and what the
// steady clock of this machine read at host clock 0, so that a lab on the same machine can
// place its own moments on the board's frames.
int matrixTimes(int n) {
  if (n < 0) {
    rtos::shellPrintf("usage: matrixTimes count\n");
    return -1;
  }
  auto& hw = KxHardware::Instance();
  const auto steady = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
  const std::uint64_t host = hostMonotonicNs();
  rtos::shellPrintf("steady at host 0: %lld\nfirst field: %llu\nfield period: %llu\nfield count: %llu\n",
                    static_cast<long long>(steady - host), static_cast<unsigned long long>(hw.FirstFieldNs()),
                    static_cast<unsigned long long>(hw.FieldPeriodNs()),
                    static_cast<unsigned long long>(hw.FieldCount()));
  rtos::shellPrintf("frame level output input loaded field executed\n");
  for (const auto& s : hw.Matrix().LastSwitches(static_cast<std::size_t>(n))) {
    rtos::shellPrintf("%llu %u %u %u %llu %llu%c %llu\n", static_cast<unsigned long long>(s.frame), s.level, s.output,
                      s.input, static_cast<unsigned long long>(s.moments.loadedNs),
                      static_cast<unsigned long long>(s.moments.fieldNs), s.moments.frameStart ? 'F' : 'S',
                      static_cast<unsigned long long>(s.moments.executedNs));
  }
  return 0;
}

}  // namespace

void kx7000MatrixLevelsFrom(std::vector<std::uint16_t> (*levels)()) {
  matrixLevels = levels;
}

void boardShellCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("serialCardExpire", "the watchdog of an emulated serial card expires: serialCardExpire card",
                    &serialCardExpire, 1, "serialCardExpire card");
  shell.addFunction("serialCardRouterReply",
                    "serialCardRouterReply card, port, reply: an emulated router's answer from now on (0 confirmed, "
                    "1 not confirmed, 2 protected, 3 none)",
                    &serialCardRouterReply, 3, "serialCardRouterReply card, port (0-7), reply (0-3)");
  shell.addFunction("xptShow", "crosspoint bus state", &xptShow);
  shell.addFunction("matrixShow", "matrixShow level, first, count: the simulated matrix's crosspoints", &matrixShow, 3, "matrixShow level, first output, count");
  shell.addFunction("matrixTimes",
                    "matrixTimes n: the last n switches of the simulated matrix with the moments the bus met them",
                    &matrixTimes);
  shell.addFunction("matrixLog", "matrixLog n: the last n switches of the simulated matrix with their frames",
                    &matrixLog);
  shell.addFunction("syncShow", "video sync state", &syncShow);
  shell.addFunction("timecodeShow", "timecode reader state", &timecodeShow);
  shell.addFunction("kx7000Show", "board, watchdog and redundancy hooks", &kx7000Show);
  shell.addFunction("fpnlStatusShow", "redundancy state of the board status", &fpnlStatusShow);
  shell.addFunction("frontPanelShow", "front-panel display, buttons, alarm and board state", &frontPanelShow);
  shell.addFunction("frontPanelPress", "press front-panel button 0-3", &frontPanelPress, 1, "frontPanelPress button (0-3)");
  shell.addFunction("frontPanelRelease", "release front-panel button 0-3", &frontPanelRelease, 1, "frontPanelRelease button (0-3)");
  shell.addFunction("kx7000SoftActivate", "ask the frame to make this board active", &kx7000SoftActivate);
  shell.addFunction("kx7000AbdicateControl", "give up control of the frame", &kx7000AbdicateControl);
  shell.addFunction("kx7000DiagDisplayPost", "post a diagnostic code", &kx7000DiagDisplayPost, 1, "kx7000DiagDisplayPost code");
  shell.addFunction("kx7000DiagDisplayRemove", "remove a diagnostic code", &kx7000DiagDisplayRemove, 1, "kx7000DiagDisplayRemove code");
  shell.addFunction("kx7000DisplayVisible", "show (1) or blank (0) the display", &kx7000DisplayVisible, 1, "kx7000DisplayVisible on (1 shows, 0 blanks)");
  shell.addFunction("kx7000WatchDogSet", "set the board watchdog time-out in 18 ms units (1-127)", &watchDogSetCommand, 1, "kx7000WatchDogSet count (1-127, in units of 18 ms)");
  shell.addFunction("kx7000WatchDogEnable", "arm the board watchdog", &kx7000WatchDogEnable);
  shell.addFunction("kx7000WatchDogRestart", "restart (kick) the board watchdog", &watchDogRestartCommand);
  shell.addFunction("kx7000WatchDogDisable", "stop the board watchdog", &kx7000WatchDogDisable);
  shell.addFunction("serialShow", "installed serial-processor cards", &serialShow);
  shell.addFunction("etherLinkShow", "Ethernet link state", &etherLinkShow);
  shell.addFunction("etherStatShow", "Ethernet statistics", &etherStatShow);
  shell.addFunction("etherMonShow", "Ethernet link monitor", &etherMonShow);
  shell.addFunction("sntpTimeGet", "set the clock from an SNTP server (server, timeout)", &sntpTimeGet);
  shell.addFunction("rtcShow", "battery clock time", &rtcShow);
  shell.addFunction(
      "reset", "restart the board", +[] { reset(); });
  shell.addFunction(
      "bootfsCheckDisk", "check the disks (optional device name)", +[](const char* name) { bootfsCheckDisk(name); });
  diskToolsShellAdd();
}

}  // namespace bsp
