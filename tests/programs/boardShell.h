#pragma once
// A board process's shell on its Unix socket, as the tests of whole boards use it, and free
// loopback ports for the ports a board's settings move.

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "RouterControl/host/testing/socketQueues.h"

namespace test {

// A shell session on the board's socket left open, `line` written to it: its socket (-1 when
// no connection was made or the line could not be written). A session's end ends what it began
// (a task it suspended resumes), so a caller holds it while that matters.
inline int OpenBoardShell(const std::filesystem::path& socket, const std::string& line) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
  const std::string input = line + "\n";
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One shell session on the board's socket: the line in, everything the board printed out.
inline std::string BoardShell(const std::filesystem::path& socket, const std::string& line) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
  std::string text;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string input = line + "\n";
    if (::write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size())) {
      ::shutdown(fd, SHUT_WR);
      char chunk[4096];
      pollfd p{fd, POLLIN, 0};
      // The board ends the session once it has answered; the bound only ends a hang.
      while (::poll(&p, 1, 300000) == 1) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
          break;
        text.append(chunk, static_cast<std::size_t>(n));
      }
    }
  }
  ::close(fd);
  return text;
}

// Sends `signal` (0: none, a look) to process `pid` only while it is still a program whose
// command line holds `named`, and says whether it was. A pid read from a file (a board's folder
// lock) outlives its process, and the machine hands it to another one soon enough; the process
// descriptor names that one process, so a pid given again after the look is never signalled.
inline bool SignalIfStill(pid_t pid, const std::string& named, int signal) {
  if (pid <= 0)
    return false;
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0)
    return false;
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : line) c = c == '\0' ? ' ' : c;
  const bool still = line.find(named) != std::string::npos &&
                     ::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0;
  ::close(fd);
  return still;
}

// Waits until the board at `pid` serves its shell on `socket`: a connection is taken (the file
// appears at bind, a moment before the board listens). False when the board ended first or the
// hang guard passed.
inline bool Ended(pid_t pid) {
  // A child that ended is a zombie until it is reaped, and a zombie still answers kill(pid, 0):
  // look without reaping it, so that its exit code stays for whoever waits for it.
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
    return info.si_pid == pid;
  return ::kill(pid, 0) != 0;
}

inline bool WaitShell(const std::filesystem::path& socket, pid_t pid) {
  return WaitFor([&] {
    if (pid > 0 && Ended(pid))
      return true;  // ended: nothing more to wait for
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    const bool taken = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return taken;
  }) && (pid <= 0 || !Ended(pid));
}

// The board program `program` as it is now, kept in `folder` under its own name: a case that
// stops and starts a board runs this one program through all the board's lives. A build made
// while the tests run puts a new program in the place of the old one, and a board started
// again by a program of another build identity rightly starts with an empty table (its status
// files are kept for their own program only), which the case would take for a table lost at
// the stop. A link to the file keeps the old program (the linker makes the new one as a new
// file); a copy where no link can be made. Empty when neither could be made.
inline std::filesystem::path KeepProgram(const std::filesystem::path& program, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path kept = folder / program.filename();
  std::error_code error;
  fs::create_hard_link(program, kept, error);
  if (error) {
    error.clear();
    fs::copy_file(program, kept, fs::copy_options::overwrite_existing, error);
  }
  return error ? fs::path() : kept;
}

// The board program `program` kept (as by KeepProgram) for the whole run of this test process,
// in a folder of the process's own below TMPDIR, removed when the process ends: for fixtures
// whose boards have no folder of the case's to keep it in before the first one starts. Every
// board the process starts from it, and every life of a board started again, runs the program
// as it was at the first call. `program` itself when it could not be kept.
inline std::string ProgramOfTheRun(const std::filesystem::path& program) {
  namespace fs = std::filesystem;
  struct Kept {
    fs::path folder, program;
    explicit Kept(const fs::path& built) {
      std::error_code error;
      folder = fs::temp_directory_path(error) / ("program_" + std::to_string(::getpid()));
      fs::create_directories(folder, error);
      program = error ? fs::path() : KeepProgram(built, folder);
      if (program.empty())
        program = built;
    }
    ~Kept() {
      std::error_code error;
      fs::remove_all(folder, error);
    }
  };
  static const Kept kept(program);
  return kept.program.string();
}

// The board reads its sockets on threads of their own, which a loaded machine may run many
// ticks late: a wait for what the board reads or answers moves its time on a tick at a time,
// and this bound only ends a wait for something that never comes.
inline constexpr int kMaxRounds = 5000;

// What the board has written on `fd` once `until` has arrived (moving the board's time on a tick
// at a time while it waits; "closed" is appended when the board closed the connection), or
// everything received when it never came.
inline std::string ReadUntil(const std::filesystem::path& socket, int fd, const std::string& until) {
  std::string text;
  for (int round = 0; round < kMaxRounds && text.find(until) == std::string::npos; ++round) {
    BoardShell(socket, "tickAdvance 1");
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 50) == 1) {
      char chunk[512];
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0)
        return text + "closed";
      text.append(chunk, static_cast<std::size_t>(n));
    }
  }
  return text;
}

// Waits until a datagram sent to the board's `port` is in its socket's receive queue: a send
// on loopback can return before the kernel delivers the datagram on a loaded machine, and the
// board under virtual time only reads what is queued when its time moves on. False when it never
// came (a hang guard, not a timing).
inline bool WaitUdpQueued(std::uint16_t port) {
  return WaitFor([port] { return UdpQueued(port) > 0; });
}

// Whether a socket of `type` can be bound to `port` on loopback now.
inline bool LoopbackPortFree(int type, std::uint16_t port) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// Holds `port` of `type` for this process's life against every other process on the machine
// that asks here: a Unix socket bound in the abstract namespace is one process's alone and goes
// with it, leaving no file. False when another process holds it.
inline bool ReservePort(int type, std::uint16_t port) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "corvane-test-port-%d-%u",
                                   type, static_cast<unsigned>(port));
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) {
    ::close(fd);
    return false;
  }
  return true;  // the descriptor stays open: the reservation lasts as long as the process
}

// A port of `type` (SOCK_STREAM, SOCK_DGRAM) that is free on loopback now, for a program the
// test starts to bind. It lies below the kernel's range of ephemeral ports, since a port of that
// range (what a bind to port 0 gives) may go to any other socket on the machine, a client's
// connect or an unbound send of a test running alongside, before the program binds it; and it
// is reserved for this process, so that no other test picks it meanwhile.
inline std::uint16_t FreeLoopbackPort(int type) {
  unsigned ephemeral = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeral;
  constexpr unsigned kLowest = 10000;
  if (ephemeral > kLowest + 1000) {
    std::mt19937 pick(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    for (int attempt = 0; attempt < 1000; ++attempt) {
      const auto port = static_cast<std::uint16_t>(kLowest + pick() % (ephemeral - kLowest));
      if (LoopbackPortFree(type, port) && ReservePort(type, port))
        return port;
    }
  }
  // A machine whose ephemeral range starts low: a port the kernel gives.
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

}  // namespace test
