#include "RouterControl/app/boardMain.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string.h>
#include <filesystem>
#include <memory>
#include <string>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"
#include "RouterControl/KX7000_BSP/sync/timestamp.h"
#include "RouterControl/config/configCommands.h"
#include "RouterControl/config/net/commandDeck.h"
#include "RouterControl/config/net/networkBoardConfiguration.h"
#include "RouterControl/config/net/tftpCommands.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/shell/maintenanceCommands.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/clock/frameClock.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/detail/boardLog.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/rebootLib.h"
#include "RouterControl/host/shell/hostCommands.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/host/shell/shellSocket.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/system/startBoard.h"

namespace rc {

namespace {

// The board's clocks, task ids and assertion, as the framework sees them.
void installBoardServices() {
  installCoreServices({
      .videoTime =
          [] {
            // Until the first sync field calibrates it, the video time is read from the
            // board clock as that field will calibrate it: what is stamped before then (a
            // list's submit time, an event) carries the board's date and never comes after
            // what is stamped from the first fields. Before the standard is known (early in
            // the start) the clock's second stands in.
            bsp::VideoFrameTime time;
            if (!bsp::syncIsInitialized()) {
              return VideoStamp{static_cast<std::uint32_t>(rtos::BoardClock::seconds()), 0};
            }
            bsp::syncVideoTimeOrClockGet(&time);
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

// Set when startBoard returned: the application engaged. A fatal failure at start (a status
// disk that cannot be written) leaves the start task suspended and this clear.
std::atomic<bool> applicationStarted{false};

// Runs startBoard in the application's start task and waits until start-up has done
// what it can: under virtual time until every task it woke is idle, in real time a
// few seconds at most (a board in step mode waits for its operator).
void startApplication() {
  static rtos::SEM_ID started = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  rtos::taskSpawn("tAppStart", 0, 0, 0, [] {
    startBoard();
    applicationStarted = true;
    rtos::semGive(started);
  });
  if (rtos::clock().isVirtual()) {
    rtos::VirtualClock::settle();
  } else {
    rtos::semTake(started, 5 * rtos::sysClkRateGet());
  }
}

// The board folder is one board's: an exclusive lock on DIR/board.lock, held for the life
// of the process (the descriptor is left open). False, with the reason on standard error,
// when another board holds it.
bool lockBoardFolder(const char* program, const std::filesystem::path& dir) {
  const auto path = dir / "board.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "%s: cannot lock the board folder %s: %s\n", program, dir.c_str(), std::strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char holder[32] = {};
    const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
    std::string pid = n > 0 ? std::string(holder, static_cast<std::size_t>(n)) : std::string("?");
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) {
      pid.pop_back();
    }
    std::fprintf(stderr, "%s: the board folder %s is in use by another board (process %s)\n", program, dir.c_str(),
                 pid.c_str());
    ::close(fd);
    return false;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The pid is only for the message above; the lock is what counts.
  }
  return true;
}

// What the board leaves in its folder that is only for while it runs: the links to its serial
// lines' pseudo-terminals.
void releaseBoardFolder() {
  bsp::serialCardsUnlink();
}

// Ends the process at once with `code`, the console flushed. Host tasks that a loaded machine
// is still winding down must not meet the process's own teardown (static destructors, the host
// clock going away under a running task).
[[noreturn]] void endProcess(int code) {
  releaseBoardFolder();
  std::fflush(stdout);
  std::fflush(stderr);
  rtos::detail::BoardLog::close();
#if defined(__SANITIZE_ADDRESS__)
  // _exit skips the leak checker's own pass at exit: run it here, so that a sanitized board
  // is checked for leaks as any other program is (it ends the process when it finds one).
  __lsan_do_leak_check();
#endif
  _exit(code);
}

// How long a signal's orderly stop may take in wall time before the process ends anyway.
constexpr auto kStopBound = std::chrono::milliseconds(900);

// Ends the process with `code` after stopping the application in order (as the shell's
// stopBoard) in a task of its own, for a stop signal or the end of input (`why`); under
// virtual time the clock moves meanwhile, so the stop's own waits for board time pass.
// When the stop has not ended within kStopBound, the process ends anyway and says why.
// Waits for nothing unbounded.
[[noreturn]] void stopInOrder(const char* program, const char* why, int code) {
  rtos::VirtualClock::interruptAdvance();
  // A board of a frame's one clock lets its partner run on alone; its own stop moves its clock.
  rtos::FrameClock::leave();
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto lock = std::make_shared<std::mutex>();
  auto ended = std::make_shared<std::condition_variable>();
  const bool spawned = rtos::taskSpawn("tStopBoard", 1, 0, 0, [done, lock, ended] {
                         stopBoard(0);
                         std::lock_guard guard(*lock);
                         *done = true;
                         ended->notify_all();
                       }) != rtos::ERROR;
  // Moves the clock while the stop waits on it. Joined once the stop has ended (it ends within
  // the tick it is in); a stop that did not end leaves it inside a tick, and the process ends
  // with it running: nothing it uses is destroyed before (endProcess runs no destructors).
  std::thread mover;
  if (spawned && rtos::clock().isVirtual()) {
    mover = std::thread([done] {
      while (!*done) {
        if (!rtos::VirtualClock::tryAdvanceTick()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    });
  }
  {
    std::unique_lock guard(*lock);
    ended->wait_for(guard, kStopBound, [&] { return done->load(); });
  }
  if (*done) {
    // The application has stopped: the clock mover ends within its tick, and so does what the
    // frame clock's leave let go.
    if (mover.joinable()) {
      mover.join();
    }
    rtos::FrameClock::settle();
  }
  if (!*done) {
    std::fprintf(stderr, "%s: %s: the application did not stop in order within %d ms (%s); the board ends now\n",
                 program, why, static_cast<int>(kStopBound.count()),
                 spawned ? "its stop is still waiting" : "its stop task could not start");
    // The process ends at once: the mover, perhaps inside a tick that waits for the stop, ends
    // with it and outlives nothing.
    if (mover.joinable()) {
      mover.detach();
    }
    rtos::FrameClock::abandon();
  }
  endProcess(code);
}

[[noreturn]] void stopBySignal(const char* program, int signal) {
  stopInOrder(program, strsignal(signal), 128 + signal);
}

}  // namespace

int runBoard(const rtos::CommandLine& options, const BoardProgram& program) {
  if (!lockBoardFolder(program.name, options.host.board.dir)) {
    return 1;
  }
  // Every thread inherits the blocked signals; the root task waits for them below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A shell client that goes away must not end the board: writes to it fail instead.
  ::signal(SIGPIPE, SIG_IGN);

  rtos::Host::start(options.host);
  // Stop signals are taken by a thread of their own from here on, in every state of the
  // board: starting, running, after a failed start, during a long tickAdvance.
  static std::atomic<bool> stopping{false};
  static std::mutex endMutex;
  static std::condition_variable endOfInput;
  static bool endOfInputStop = false;  // guarded by endMutex
  // Set when runBoard returns: the signal thread, woken by a signal of its own, ends and is joined.
  static std::atomic<bool> returning{false};
  const char* name = program.name;
  std::thread signals([stopSignals, name] {
    for (;;) {
      int signal = 0;
      if (sigwait(&stopSignals, &signal) != 0) {
        continue;
      }
      if (returning) {
        return;
      }
      // SIGINT while the shell advances virtual time stops only the advance.
      if (signal == SIGINT && rtos::VirtualClock::interruptAdvance()) {
        continue;
      }
      if (stopping.exchange(true)) {
        std::fprintf(stderr, "%s: %s while the board stops; it ends now\n", name, strsignal(signal));
        endProcess(128 + signal);
      }
      stopBySignal(name, signal);
    }
  });
  rtos::addHostCommands();
  if (bsp::boardStart(options.host.board) != 0) {
    std::fprintf(stderr, "%s: the board does not start\n", program.name);
    endProcess(1);
  }
  installBoardServices();
  addFrameworkCommands();
  rc::configCommandsAdd();
  rc::maintenanceCommandsAdd();
  rc::tftpCommandsAdd();
  rc::installNetworkBoardConfiguration();
  // The control center's clear of persistent memory clears the status table's files.
  rc::CommandDeck::clearPersistence = [] { rc::clearPersistence(); };
  // The shell socket is taken before the application starts, so a board refused it stops a
  // host that runs none of the application's tasks yet.
  std::unique_ptr<rtos::ShellSocket> socketShell;
  if (!options.shellSocket.empty()) {
    socketShell = rtos::ShellSocket::open(options.shellSocket);
    if (!socketShell) {
      std::fprintf(stderr, "%s: cannot serve the shell on %s\n", program.name, options.shellSocket.c_str());
      endProcess(1);
    }
  }
  // In real time the socket serves from the start, so that an operator can look at a board that
  // starts slowly. Under virtual time its sessions begin once the start has settled, so that a
  // tickAdvance sent as soon as the socket appears moves a started board's time, not its start's.
  if (socketShell && !rtos::clock().isVirtual())
    socketShell->serve();
  startApplication();
  if (socketShell)
    socketShell->serve();
  // The two boards of a frame on virtual time share one clock from here on (a partner that
  // is still starting joins when it has started).
  bsp::boardJoinFrameClock(options.host.board);
  bool exitOnEof = options.exitOnEof;
  bool interactive = isatty(STDIN_FILENO) != 0;
  // Set when the shell has stopped reading its input (the end of it).
  static std::atomic<bool> inputEnded{false};
  // A reboot ends the process from its own path; it leaves the folder as this end does.
  rtos::rebootHookAdd([](int) { releaseBoardFolder(); });
  if (!program.serve) {
    // The board's own shell: stopBoard, once the application has stopped, ends the board.
    setShellStopEnd([] {
      std::lock_guard lock(endMutex);
      endOfInputStop = true;
      endOfInput.notify_all();
    });
  }
  const auto serve = program.serve;
  rtos::taskSpawn("tShell", 1, 0, 0, [exitOnEof, interactive, serve] {
    if (serve) {
      serve(stdin, stdout, interactive);
    } else {
      rtos::Shell::instance().serve(stdin, stdout, interactive);
    }
    // A shell ended by stopBoard has read no end of its input: the board ends as stopBoard ends it.
    if (!rtos::shellSessionsEnded())
      inputEnded = true;
    std::lock_guard lock(endMutex);
    if (endOfInputStop) {
      // stopBoard (from this shell or a remote session) has stopped the board, which ends now:
      // there is nothing to say of a board that runs on.
    } else if (exitOnEof) {
      endOfInputStop = true;
      endOfInput.notify_all();
    } else {
      // Ctrl-D on a terminal or the end of piped input leaves the board running; the operator
      // is told so, and how to stop it.
      std::fprintf(stderr, "shell: end of input; the board runs on — Ctrl-C stops it, --exit-on-eof ends it\n");
      std::fflush(stderr);
    }
  });

  // The root task waits for the end of input (with --exit-on-eof); a signal ends the
  // process from the signal thread.
  {
    std::unique_lock lock(endMutex);
    endOfInput.wait(lock, [] { return endOfInputStop; });
  }
  if (stopping.exchange(true)) {
    for (;;) {
      pause();  // a signal's stop is under way and ends the process
    }
  }
  socketShell.reset();
  std::fflush(stdout);
  std::fflush(stderr);
  int code = 0;
  if (!applicationStarted) {
    // The end of input of a board whose application never engaged is not a success.
    std::fprintf(stderr, "%s: the board did not engage (its console says why)\n", program.name);
    code = 1;
  }
  if (!inputEnded || !applicationStarted) {
    // stopBoard has stopped the application (or it never started) and the output is
    // flushed: the process ends here. The shell may still wait on standard input, a read
    // nothing interrupts.
    endProcess(code);
  }
  if (!program.serve) {
    // The end of the board shell's input: the application stops in order, as for stopBoard,
    // and the process ends without meeting tasks that are still winding down.
    stopInOrder(program.name, "end of input", code);
  }
  rtos::Host::stop();
  releaseBoardFolder();
  returning = true;
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  return code;
}

}  // namespace rc
