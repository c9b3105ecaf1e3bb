// The board's TWG server driven as connections on the loopback: its two panels (11 at 127.0.0.6,
// 12 at 127.0.0.7) connect, reconnect while their older connections are still open (in the
// middle of a frame, or with frames unread), write frames, half frames and bytes that are no
// frames, read or leave their replies unread, and close; a stranger (127.0.0.9) connects too.
// After each step the board's tasks run until all of them wait (virtual time), so a run
// replays the same way. Behind each connection's router picture a controller fills a small
// router and takes nothing.
// Checks: whatever a connection receives is whole, sound frames; a stranger's connection and a
// panel's connection that a newer one replaced are closed; and the board never stops serving:
// at the end a new connection from each panel's address is answered its request.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/protocols/twg/genericDevice.h"
#include "RouterControl/protocols/twg/twgLanTask.h"
#include "RouterControl/protocols/twg/twgRouter.h"
#include "formats/tnp/npProtocol.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzBoard.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace twg_connections_fuzz {

const char* const kAddresses[] = {"127.0.0.6", "127.0.0.7", "127.0.0.9"};
constexpr int kPanels[] = {11, 12};

struct SmallRouter : rc::GenericController {
  explicit SmallRouter(rc::TWGRouter& r) : router(r) { router.MatrixSize(2, 4, 3); }
  int GetNames() override {
    for (int d = 0; d < 3; ++d) router.SetOutputName("DEST    ", 8, d);
    for (int s = 0; s < 4; ++s) router.SetInputName("SOURCE  ", 8, s);
    for (int l = 0; l < 2; ++l) router.SetLevelName("LEVEL   ", 8, l);
    return 0;
  }
  int DoTake(int, int, int) override { return 0; }
  int GetMatrixSize() override { return 0; }
  int GetMyName() override { return 0; }
  int GetLevelName(int) override { return 0; }
  int GetLevelNames() override { return 0; }
  int GetOutputNames() override { return 0; }
  int GetInputNames() override { return 0; }
  int GetStatus(int, int) override { return 0; }
  int ProtectDest(int, int) override { return 0; }
  int Unprotect(int, int) override { return 0; }
  int Chop(int, int, int, int) override { return 0; }
  int GetResponse(char*) override { return 0; }
  int SendMessage(rc::BoundaryInt::BoundaryMessage*) override { return 0; }
  rc::TWGRouter& router;
};

std::string Frame(const char* text) {
  char buffer[200] = {};
  const int n = rc::NpProtocol::BuildCmdHeader(buffer, text, 0);
  rc::NpProtocol::BuildCkSum(buffer, n);
  return std::string(buffer, static_cast<std::size_t>(n + 3));
}

const std::string& Request(int i) {
  static const std::vector<std::string> frames = {Frame("BK\tT"), Frame("BK\tN"),       Frame("QN\tS"),
                                                  Frame("QE"),    Frame("TI\t1\t2\t0"), Frame("QI\t0")};
  return frames[static_cast<std::size_t>(i) % frames.size()];
}

void Settle() {
  rtos::VirtualClock::settle();
}

rc::TWGLanTask& Server() {
  static rc::TWGLanTask* server = [] {
    fuzz::Board();
    rc::TWGRouter::SetControllerMaker([](rc::TWGRouter& router, int) -> std::unique_ptr<rc::GenericController> {
      return std::make_unique<SmallRouter>(router);
    });
    rc::npLanPort = 0;  // a port of the system's choosing
    for (int i = 0; i < 2; ++i) rc::TWGLanTask::TwgLanTask(kPanels[i], inet_addr(kAddresses[i]));
    rc::TWGLanTask* task = rc::TWGLanTask::Instance();
    for (int i = 0; i < 1000 && !task->Listening(); ++i) rtos::VirtualClock::advance(1);
    fuzz::Require(task->Listening(), "the TWG server listens");
    return task;
  }();
  return *server;
}

struct Connection {
  int fd = -1;
  int from = 0;           // index into kAddresses
  bool replaced = false;  // a newer connection from its address came
  std::string received;
  bool closed = false;
};

int Connect(int from, std::uint16_t port) {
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
  int result = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  if (result != 0 && errno == EINTR) {
    // The fuzzer's timer interrupted the wait for the handshake, which goes on: its outcome.
    pollfd p{fd, POLLOUT, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    result = error == 0 ? 0 : -1;
  }
  fuzz::Require(result == 0, "the board takes connections");
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  return fd;
}

// What has arrived: every reply is whole and sound.
void Drain(Connection& c) {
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

void Write(Connection& c, const std::string& bytes) {
  if (!c.closed)
    (void)::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

}  // namespace twg_connections_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace twg_connections_fuzz;
  rc::TWGLanTask& server = Server();
  const std::uint16_t port = server.Port();
  std::vector<Connection> connections;
  fuzz::ByteReader in{data, size};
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
        const int from = (op >> 3) % 3;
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
        server.Show(in.Next() % 4);
        continue;
    }
    Settle();  // the board's tasks take in what the step did
  }
  for (Connection& c : connections) {
    Drain(c);
    if (c.fd >= 0 && (c.from == 2 || c.replaced))
      fuzz::Require(c.closed, "a stranger's connection, and one a newer one replaced, are closed");
  }
  // The board serves each panel's next connection.
  for (int from = 0; from < 2; ++from) {
    for (Connection& c : connections)
      if (c.from == from && c.fd >= 0) {
        ::close(c.fd);
        c.fd = -1;
      }
    Settle();
    Connection fresh;
    fresh.fd = Connect(from, port);
    fresh.from = from;
    Settle();
    Write(fresh, Request(0));
    Settle();
    char buffer[512];
    const ssize_t n = ::recv(fresh.fd, buffer, sizeof buffer, 0);
    fuzz::Require(n > 0 && std::string(buffer, static_cast<std::size_t>(n)).find("KB\tT") != std::string::npos,
                  "a panel's new connection is answered");
    fresh.received.assign(buffer, static_cast<std::size_t>(n));
    Drain(fresh);
    ::close(fresh.fd);
  }
  for (Connection& c : connections)
    if (c.fd >= 0)
      ::close(c.fd);
  Settle();
  return 0;
}
