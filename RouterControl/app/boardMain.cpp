#include "RouterControl/app/boardMain.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

#include "RouterControl/KX7000_BSP/boardStart.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/timestamp.h"
#include "RouterControl/config/configCommands.h"
#include "RouterControl/config/net/networkBoardConfiguration.h"
#include "RouterControl/config/net/tftpCommands.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/shell/maintenanceCommands.h"
#include "RouterControl/system/startBoard.h"
#include "RouterControl/host/boardClock.h"
#include "RouterControl/host/clock.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/hostCommands.h"
#include "RouterControl/host/semLib.h"
#include "RouterControl/host/shell.h"
#include "RouterControl/host/shellSocket.h"
#include "RouterControl/host/taskLib.h"
#include "RouterControl/host/tickLib.h"
#include "RouterControl/host/virtualClock.h"

namespace rc {

namespace {

// The board's clocks, task ids and assertion, as the framework sees them.
void installBoardServices() {
  installCoreServices({
      .videoTime =
          [] {
            bsp::VideoFrameTime time;
            if (bsp::syncIsInitialized()) {
              bsp::syncVideoTimeGet(&time);
            }
            return VideoStamp{time.seconds, time.frame};
          },
      // The board's own calendar time (host time plus the offset SNTP, the clock chip or
      // the operator set), so log windows and stamps follow the time the board shows.
      .calendarSeconds = [] { return static_cast<std::int64_t>(rtos::BoardClock::seconds()); },
      .timestamp =
          [] {
            bsp::TimestampTag tag;
            bsp::timestampLogTime(&tag);
            return static_cast<std::uint64_t>(tag.high) * bsp::kTimestampTicksPerRoll + tag.low;
          },
      .timestampRate = bsp::kTimestampHz,
      .taskId = [] { return static_cast<std::uint32_t>(rtos::taskIdSelf()); },
      .assertionFailed = [](const char* expression, const char* file,
                            int line) { rtos::assertFailed(expression, file, line); },
  });
}

// Runs startBoard in the application's start task and waits until start-up has done
// what it can: under virtual time until every task it woke is idle, in real time a
// few seconds at most (a board in step mode waits for its operator).
void startApplication() {
  static rtos::SEM_ID started = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  rtos::taskSpawn("tAppStart", 0, 0, 0, [] {
    startBoard();
    rtos::semGive(started);
  });
  if (rtos::clock().isVirtual()) {
    rtos::VirtualClock::settle();
  } else {
    rtos::semTake(started, 5 * rtos::sysClkRateGet());
  }
}

}  // namespace

int runBoard(const rtos::CommandLine& options) {
  // Every thread inherits the blocked signals; the root task waits for them below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  rtos::Host::start(options.host);
  rtos::addHostCommands();
  if (bsp::boardStart(options.host.board) != 0) {
    std::fprintf(stderr, "routercontrol: the board does not start\n");
    rtos::Host::stop();
    return 1;
  }
  installBoardServices();
  addFrameworkCommands();
  rc::configCommandsAdd();
  rc::maintenanceCommandsAdd();
  rc::tftpCommandsAdd();
  rc::installNetworkBoardConfiguration();
  startApplication();
  std::unique_ptr<rtos::ShellSocket> socketShell;
  if (!options.shellSocket.empty()) {
    socketShell = rtos::ShellSocket::open(options.shellSocket);
    if (!socketShell) {
      rtos::Host::stop();
      return 1;
    }
  }
  bool exitOnEof = options.exitOnEof;
  bool interactive = isatty(STDIN_FILENO) != 0;
  static std::atomic<bool> inputEnded{false};
  rtos::taskSpawn("tShell", 1, 0, 0, [exitOnEof, interactive] {
    rtos::Shell::instance().serve(stdin, stdout, interactive);
    inputEnded = true;
    if (exitOnEof) {
      kill(getpid(), SIGTERM);
    }
  });

  int signal = 0;
  sigwait(&stopSignals, &signal);
  socketShell.reset();
  std::fflush(stdout);
  if (!inputEnded) {
    _exit(0);  // the shell may still wait on standard input: stop at once, as a power-off
  }
  rtos::Host::stop();
  return 0;
}

}  // namespace rc
