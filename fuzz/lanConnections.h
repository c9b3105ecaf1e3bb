#pragma once
// Connections to one of the board's LAN servers (TWG, TNP) on the loopback, driven by a target's
// bytes. Each connection comes from one of three addresses: two panels' (127.0.0.6, 127.0.0.7)
// and a stranger's (127.0.0.9). A step makes a connection (the older ones from its address count
// as replaced), writes a request, bytes that are no frame or half a request, ends a connection,
// reads what has arrived, or asks the shell to show the connections; after each step the board's
// tasks run until all of them wait (virtual time), so a run replays the same way.
// Checks: whatever a connection receives is whole, sound frames; at the end a stranger's
// connection and one that a newer one replaced are closed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "RouterControl/host/clock/virtualClock.h"
#include "formats/tnp/npProtocol.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"

namespace fuzz::lan {

inline const char* const kAddresses[] = {"127.0.0.6", "127.0.0.7", "127.0.0.9"};
constexpr int kStranger = 2;  // index of the stranger's address

struct Connection {
  int fd = -1;
  int from = 0;           // index into kAddresses
  bool replaced = false;  // a newer connection from its address came
  std::string received;
  bool closed = false;
};

inline std::string Frame(const char* text) {
  char buffer[200] = {};
  const int n = rc::NpProtocol::BuildCmdHeader(buffer, text, 0);
  rc::NpProtocol::BuildCkSum(buffer, n);
  return std::string(buffer, static_cast<std::size_t>(n + 3));
}

inline const std::string& Request(int i) {
  static const std::vector<std::string> frames = {Frame("BK\tT"), Frame("BK\tN"),       Frame("QN\tS"),
                                                  Frame("QE"),    Frame("TI\t1\t2\t0"), Frame("QI\t0")};
  return frames[static_cast<std::size_t>(i) % frames.size()];
}

inline void Settle() {
  rtos::VirtualClock::settle();
}

inline int Connect(int from, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port is chosen at the connect, for this server: the many connections closed at a fast
  // pace would otherwise use up the address's ports while they linger.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = inet_addr(kAddresses[from]);
  fuzz::Require(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0, "a client binds its address");
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = inet_addr("127.0.0.1");
  const int result = fuzz::ConnectThroughInterrupts(fd, to);
  fuzz::Require(result == 0, "the board takes connections");
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  return fd;
}

// What has arrived: every reply is whole and sound.
inline void Drain(Connection& c) {
  if (c.closed)
    return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c.received.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
      c.closed = true;
    break;
  }
  std::size_t at = 0;
  while (at < c.received.size()) {
    const int length = rc::NpProtocol::FrameLength(c.received.data() + at, c.received.size() - at);
    fuzz::Require(length > 0, "what a connection receives is whole, sound frames");
    at += static_cast<std::size_t>(length);
  }
  c.received.clear();
}

inline void Write(Connection& c, const std::string& bytes) {
  if (!c.closed)
    (void)::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Up to 24 steps of the input against `server` (its Port() and Show(kind)); a new connection's
// address is `fromOf(op)`, the shell's view one of `showKinds`. Ends with every connection read
// and the check that a stranger's and a replaced one are closed.
template <class Server, class FromOf>
std::vector<Connection> RunSteps(Server& server, ByteReader& in, FromOf fromOf, int showKinds) {
  const std::uint16_t port = server.Port();
  std::vector<Connection> connections;
  const auto pick = [&](std::uint8_t op) -> Connection* {
    return connections.empty() ? nullptr : &connections[(op >> 3) % connections.size()];
  };
  for (int steps = 0; in.More() && steps < 24; ++steps) {
    const std::uint8_t op = in.Next();
    switch (op & 7) {
      case 0:
      case 1: {  // a connection from a panel's address or the stranger's
        if (connections.size() >= 8)
          break;
        const int from = fromOf(op);
        for (Connection& c : connections)
          if (c.from == from)
            c.replaced = true;
        Connection c;
        c.fd = Connect(from, port);
        c.from = from;
        connections.push_back(c);
        break;
      }
      case 2:  // a request
        if (Connection* c = pick(op))
          Write(*c, Request(in.Next()));
        break;
      case 3: {  // some bytes: a frame's head, or no frame at all
        Connection* c = pick(op);
        const std::size_t n = in.Next() % 48;
        std::string bytes;
        for (std::size_t i = 0; i < n && in.More(); ++i) bytes += static_cast<char>(in.Next());
        if (c != nullptr)
          Write(*c, (op & 0x80) ? Request(n).substr(0, n % Request(n).size()) + bytes : bytes);
        break;
      }
      case 4:  // a request split, its second half later
        if (Connection* c = pick(op)) {
          const std::string& r = Request(in.Next());
          Write(*c, r.substr(0, r.size() / 2));
          Settle();
          Write(*c, r.substr(r.size() / 2));
        }
        break;
      case 5:  // a connection ends
        if (Connection* c = pick(op); c != nullptr && c->fd >= 0) {
          ::close(c->fd);
          c->fd = -1;
          c->closed = true;
        }
        break;
      case 6:  // the replies are read
        if (Connection* c = pick(op))
          Drain(*c);
        continue;
      default:  // the shell shows the connections
        server.Show(in.Next() % showKinds);
        continue;
    }
    Settle();  // the board's tasks take in what the step did
  }
  for (Connection& c : connections) {
    Drain(c);
    if (c.fd >= 0 && (c.from == kStranger || c.replaced))
      fuzz::Require(c.closed, "a stranger's connection, and one a newer one replaced, are closed");
  }
  return connections;
}

// Ends the connections from `from`'s address that are still open.
inline void CloseFrom(std::vector<Connection>& connections, int from) {
  for (Connection& c : connections)
    if (c.from == from && c.fd >= 0) {
      ::close(c.fd);
      c.fd = -1;
    }
}

// Ends every connection still open and lets the board take in their ends.
inline void CloseAll(std::vector<Connection>& connections) {
  for (Connection& c : connections)
    if (c.fd >= 0)
      ::close(c.fd);
  Settle();
}

}  // namespace fuzz::lan
