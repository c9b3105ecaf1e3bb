// The board's shell on its Unix socket (ShellSocket) over its sessions' lifetime: clients
// connect, write lines (whole, half, long, blank, of no command), close their side or the whole
// connection, read or leave unread what the board said; after each step the board's tasks run
// until all of them wait.
// Input: operations, each a byte (its low two bits the kind, the rest its argument) and, for a
// session's step, a byte that picks the session.
// Checks: once every client has gone, the board has ended their sessions (no descriptor of
// theirs is left), and the socket answers a new session's command.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/shell/hostCommands.h"
#include "RouterControl/host/shell/shellSocket.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/processCounts.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace shell_sessions_fuzz {

struct Session {
  int fd = -1;
  bool writeClosed = false;
};

const std::string& Line(int i) {
  static const std::vector<std::string> lines = {"tickGet\n",
                                                 "tickGet",
                                                 "noSuchCommandHere\n",
                                                 "\n",
                                                 std::string(3000, 'x') + "\n",
                                                 "tickGet\r\n",
                                                 "tickGet 1, 2, 3\n",
                                                 "\"unterminated\n",
                                                 std::string("\0\xff\x01\n", 4)};
  return lines[static_cast<std::size_t>(i) % lines.size()];
}

rtos::ShellSocket& Socket() {
  static std::unique_ptr<rtos::ShellSocket> socket = [] {
    fuzz::Board();
    rtos::addHostCommands();  // tickGet among them, as the board program has them
    // A client that goes while the board writes to it is no signal to the process.
    ::signal(SIGPIPE, SIG_IGN);
    auto opened = rtos::ShellSocket::open(fuzz::ProcessFolder() / "shell.sock");
    fuzz::Require(opened != nullptr, "the shell listens on its socket");
    opened->serve();
    return opened;
  }();
  return *socket;
}

int Connect() {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Socket().path().c_str());
  // The listener's queue is short: a connect that finds it full waits for the board to accept.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    fuzz::Require(errno == EAGAIN && std::chrono::steady_clock::now() < guard, "the shell takes connections");
    rtos::VirtualClock::settle();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return fd;
}

void Drain(int fd) {
  char buffer[4096];
  while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
  }
}

// Waits until the board holds no more descriptors than `descriptors`: every session of a client
// that went has closed its connection.
void RequireSessionsEnded(int descriptors) {
  // The board opens files of its own now and then: the count that once came down to the mark
  // is what shows the sessions' connections closed.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int open = fuzz::OpenDescriptors();
  while (open > descriptors && std::chrono::steady_clock::now() < guard) {
    rtos::VirtualClock::settle();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    open = fuzz::OpenDescriptors();
  }
  fuzz::Require(open <= descriptors, "a session's connection is closed with its client");
}

// A new session is answered its command.
void RequireAnswered() {
  const int fd = Connect();
  const std::string& ask = Line(0);
  fuzz::Require(::send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ask.size()),
                "a new session takes a command");
  std::string heard;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (heard.find("value = ") == std::string::npos && std::chrono::steady_clock::now() < guard) {
    rtos::VirtualClock::settle();
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 1);
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0)
      heard.append(buffer, static_cast<std::size_t>(n));
    fuzz::Require(n != 0, "a new session is not closed before its answer");
  }
  fuzz::Require(heard.find("value = ") != std::string::npos, "a new session is answered its command");
  ::close(fd);
}

}  // namespace shell_sessions_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shell_sessions_fuzz;
  if (size > 64)
    return 0;
  Socket();
  rtos::VirtualClock::settle();
  const int descriptors = fuzz::OpenDescriptors();
  std::vector<Session> sessions;
  fuzz::ByteReader in{data, size};
  auto pick = [&]() -> Session* {
    if (sessions.empty())
      return nullptr;
    return &sessions[in.Next() % sessions.size()];
  };
  for (int steps = 0; in.More() && steps < 24; ++steps) {
    const std::uint8_t op = in.Next();
    switch (op & 3) {
      case 0:
        if (sessions.size() < 8)
          sessions.push_back({Connect()});
        break;
      case 1:
        if (Session* s = pick(); s && !s->writeClosed) {
          const std::string& line = Line(op >> 2);
          (void)::send(s->fd, line.data(), line.size(), MSG_NOSIGNAL);
        }
        break;
      case 2:
        if (Session* s = pick()) {
          if ((op >> 2) & 1) {
            ::shutdown(s->fd, SHUT_WR);  // the client has said all, and still reads
            s->writeClosed = true;
          } else {
            ::close(s->fd);
            *s = sessions.back();
            sessions.pop_back();
          }
        }
        break;
      default:
        if (Session* s = pick())
          Drain(s->fd);
        break;
    }
    rtos::VirtualClock::settle();
  }
  for (auto& s : sessions) ::close(s.fd);
  RequireSessionsEnded(descriptors);
  RequireAnswered();
  RequireSessionsEnded(descriptors);
  return 0;
}
