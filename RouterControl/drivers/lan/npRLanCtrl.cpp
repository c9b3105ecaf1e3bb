#include "RouterControl/drivers/lan/npRLanCtrl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "RouterControl/core/net/tcpServer.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

std::string NpRLanCtrlDotted(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  const in_addr a{htonl(address)};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

}  // namespace

NpRLanCtrl::NpRLanCtrl(int c, std::uint32_t m, std::uint32_t s, std::uint16_t p)
    : controller(c), master(m), standby(s), port(p) {}

NpRLanCtrl::~NpRLanCtrl() {
  rtos::LockGuard guard(lock);
  CloseLocked();
  if (connecting >= 0)
    ::close(connecting);
}

void NpRLanCtrl::CloseLocked() {
  if (socket >= 0)
    ::close(socket);
  socket = -1;
  reader.Clear();
}

bool NpRLanCtrl::Connected() const {
  rtos::LockGuard guard(lock);
  return socket >= 0;
}

bool NpRLanCtrl::OwnServer(std::uint32_t address, std::uint16_t port) {
  return (address >> 24) == 127 && TcpServer::Listening(port);
}

int NpRLanCtrl::Connect() {
  std::uint32_t address;
  {
    rtos::LockGuard guard(lock);
    if (reconnect) {
      CloseLocked();
      reconnect = false;
      if (connecting >= 0)
        ::close(connecting);  // to the address asked for now
      connecting = -1;
    }
    if (socket >= 0)
      return 0;
    address = useMaster || standby == 0 ? master : standby;
  }
  bool ok = true;
  if (connecting < 0) {
    if (OwnServer(address, port)) {
      ++waitErrors;
      return -1;
    }
    connecting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connectLooks = 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    ok = connecting >= 0 &&
         (::connect(connecting, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS);
  }
  if (ok) {
    // Writable with no error or hang-up reported beside it: connected (a refused or failed
    // connect reports both). A connect to a loopback listener with room has its answer here.
    pollfd p{connecting, POLLOUT, 0};
    const int n = ::poll(&p, 1, 0);
    if (n == 0 && ++connectLooks < std::max(rtos::sysClkRateGet(), 1))
      return kConnecting;
    ok = n == 1 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 && (p.revents & POLLOUT) != 0;
  }
  const int fd = connecting;
  connecting = -1;
  if (!ok) {
    if (fd >= 0)
      ::close(fd);
    ++waitErrors;
    return -1;
  }
  rtos::LockGuard guard(lock);
  socket = fd;
  noDelay = false;  // set before the first frame is sent on it
  reader.Clear();
  return 0;
}

int NpRLanCtrl::Receive(int ticks, std::string& frames) {
  frames.clear();
  int fd;
  {
    rtos::LockGuard guard(lock);
    fd = socket;
  }
  if (fd < 0)
    return -1;
  if (rtos::waitReadable(fd, ticks) != rtos::OK)
    return 0;  // nothing yet
  char buffer[kReceiveBytes];
  const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
    return 0;
  rtos::LockGuard guard(lock);
  if (n <= 0 || socket != fd) {
    ++waitErrors;
    if (socket == fd)
      CloseLocked();
    return -1;
  }
  ++received;
  reader.Append(buffer, static_cast<std::size_t>(n));
  std::string_view item;
  for (NpFrameReader::Result r; (r = reader.Next(item)) != NpFrameReader::Result::kNone;) {
    if (r == NpFrameReader::Result::kFrame) {
      frames.append(item);
    } else if (r == NpFrameReader::Result::kRejected) {
      ++badFrames;
      rtos::logMsg("tTcpRCtl%02d: a bad frame from the controller dropped\n", controller);
    }
  }
  return 0;
}

int NpRLanCtrl::SendMessage(std::string_view frame) {
  rtos::LockGuard guard(lock);
  if (socket < 0) {
    ++sendErrors;
    return -1;
  }
  if (!noDelay) {
    // Each frame goes out as it is written. Set at the first send rather than at the connect:
    // it changes nothing before then, and a connection the controller closes unread (a
    // stranger's, refused) costs no call for it.
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    noDelay = true;
  }
  const ssize_t n = ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n != static_cast<ssize_t>(frame.size())) {
    ++sendErrors;
    reconnect = true;  // the connection task connects again
    return -1;
  }
  ++sent;
  return 0;
}

void NpRLanCtrl::SetMasterFlag(bool flag) {
  rtos::LockGuard guard(lock);
  useMaster = flag;
  reconnect = true;
}

void NpRLanCtrl::ShowMetrics() const {
  rtos::shellPrintf("packets rec %08lu packets sent %08lu", static_cast<unsigned long>(received),
                    static_cast<unsigned long>(sent));
}

void NpRLanCtrl::Show() const {
  rtos::LockGuard guard(lock);
  rtos::shellPrintf("Connected  = %s\n", socket >= 0 ? "True" : "False");
  rtos::shellPrintf("packets received %lu packets sent %lu send errors %lu wait errors %lu bad frames %lu\n",
                    static_cast<unsigned long>(received), static_cast<unsigned long>(sent),
                    static_cast<unsigned long>(sendErrors), static_cast<unsigned long>(waitErrors),
                    static_cast<unsigned long>(badFrames));
  rtos::shellPrintf("Master Flag = %s\n", useMaster ? "True" : "False");
  if (standby != 0) {
    rtos::shellPrintf("Stand By ip address = %s\n", NpRLanCtrlDotted(standby).c_str());
  } else {
    rtos::shellPrintf("Standby Ip = %d\n", 0);
  }
}

}  // namespace rc
