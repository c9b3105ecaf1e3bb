#include "RouterControl/app/boardMain.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "RouterControl/KX7000_BSP/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/configCommands.h"
#include "RouterControl/config/controlNetwork.h"
#include "RouterControl/config/tftpCommands.h"
#include "RouterControl/core/maintenanceCommands.h"
#include "RouterControl/host/disks.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/hostCommands.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell.h"
#include "RouterControl/host/shellSocket.h"
#include "RouterControl/host/taskLib.h"

namespace rc {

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
  // On the control network the control-center link brings the configuration set up to
  // date and restores it; a board without a network interface restores the set on its
  // boot disk, when there is one.
  rc::configCommandsAdd();
  rc::maintenanceCommandsAdd();
  rc::tftpCommandsAdd();
  rc::controlNetworkCommandsAdd();
  if (rc::controlNetworkStart() > 0) {
    if (const auto config = rtos::Disks::resolve(rc::configName()); config && std::filesystem::exists(*config)) {
      rc::configRestore(rc::configName(), 1);
    }
  }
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
