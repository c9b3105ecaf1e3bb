#include "RouterControl/config/net/udpPort.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/network/ipImage.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/config/net/netInterface.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/clock/frameClock.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/logLib.h"
#include "formats/lanAddress.h"
#include "formats/lanEnvelope.h"

namespace rc {
namespace {

void Report(int number, Effects effects, std::initializer_list<EventArg> args,
            std::source_location where = std::source_location::current()) {
  bsp::kx7000DiagDisplayPost(number);
  logEvent(Severity::ERROR, Component::NETWORK, effects, static_cast<std::uint16_t>(number), args, where);
}

// Sends refused by the host, and the errno of the last one said on the console.
std::atomic<std::uint32_t> sendFailures{0};
std::atomic<int> lastSendError{0};

in_addr BoardIp(const BootpInfo& info) {
  in_addr a{};
  inet_pton(AF_INET, info.BoardIpText(), &a);
  return a;
}

}  // namespace

UdpPort::UdpPort() {
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    Report(60, Effects::OPERATIONS, {errno});
  }
}

UdpPort::~UdpPort() {
  for (int fd : {socket_, groupSocket_}) {
    if (fd >= 0)
      rtos::FrameClock::linkSocket(fd, false);
  }
  for (int fd : {groupSocket_, either_}) {
    if (fd >= 0)
      ::close(fd);
  }
  if (socket_ < 0)
    return;
  if (::shutdown(socket_, SHUT_RDWR) != 0 && errno != ENOTCONN) {
    Report(61, Effects::OPERATIONS, {errno});
  }
  if (::close(socket_) != 0) {
    Report(62, Effects::OPERATIONS, {errno});
  }
}

int UdpPort::OpenRelative(std::uint16_t logicalPort, BASEPORT base) {
  BootpInfo& info = BootpInfo::Instance();
  KX_ASSERT(logicalPort > 0x0000 && logicalPort <= MAX_LOGICAL_UDP);
  KX_ASSERT(base == COMM_BASE || base == REBOOT_BASE);
  std::uint16_t standard = base == COMM_BASE ? info.RebootPort() : info.CommPort();
  std::uint16_t port =
      static_cast<std::uint16_t>((base == COMM_BASE ? info.CommPort() : info.RebootPort()) + logicalPort);
  if (port == standard) {
    Report(63, Effects::OPERATIONS, {port, standard});
    return -1;
  }
  return OpenAbsolute(port);
}

int UdpPort::OpenAbsolute(std::uint16_t port, bool reportInUse) {
  if (open_)
    return 0;
  bootpInfo_ = &BootpInfo::Instance();
  if (socket_ < 0) {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
      Report(60, Effects::AIR, {errno});
      return -1;
    }
  }
  const int on = 1, buffer = 16384, ttl = 64;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr = link_.address;
  // At an address of its own the port shares its number with the other boards' ports on
  // this machine and with its own group socket.
  const bool atAddress = link_.address.s_addr != INADDR_ANY;
  if ((atAddress && ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) ||
      ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    const int error = errno;
    if (reportInUse || error != EADDRINUSE) {
      // The event gives the port and the error as numbers; the console says it plainly first.
      // The port of ES over the LAN is a board setting: the line names it as the other way out.
      if (error == EADDRINUSE)
        rtos::logMsg(
            "UDP port %u is held by another program on this machine; this board cannot use it until that "
            "program ends%s\n",
            static_cast<unsigned>(port),
            static_cast<std::int32_t>(port) == esLanPort ? " (or the board's es-lan-port setting moves it)" : "");
      else
        rtos::logMsg("cannot bind UDP port %u: %s%s\n", static_cast<unsigned>(port), std::strerror(error),
                     static_cast<std::int32_t>(port) == esLanPort ? " (the board's es-lan-port setting moves it)" : "");
      Report(64, Effects::AIR, {port, error});
    }
    return -1;
  }
  const unsigned char multicastTtl = 64;
  // Group datagrams leave from the board's own address, or from the link's interface and
  // address.
  ip_mreqn interface {};
  interface.imr_address = link_.Placed() ? link_.address : BoardIp(*bootpInfo_);
  interface.imr_ifindex = link_.interface.empty() ? 0 : static_cast<int>(if_nametoindex(link_.interface.c_str()));
  struct Option {
    int level, name;
    const void* value;
    socklen_t size;
  };
  const Option options[] = {
      {SOL_SOCKET, SO_BROADCAST, &on, sizeof on},
      {SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer},
      {SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer},
      {IPPROTO_IP, IP_TTL, &ttl, sizeof ttl},
      {IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface},
      {IPPROTO_IP, IP_MULTICAST_TTL, &multicastTtl, sizeof multicastTtl},
  };
  for (const Option& o : options) {
    if (::setsockopt(socket_, o.level, o.name, o.value, o.size) != 0) {
      Report(65, Effects::OPERATIONS, {o.name, port, errno});
      return -1;
    }
  }
  if (port == 0) {
    socklen_t size = sizeof local;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size) == 0)
      port = ntohs(local.sin_port);
  }
  port_ = port;
  if (port == LinkPort()) {
    // The legacy link's datagrams arrive here: a board on a frame's clock reads what its partner
    // sends it at the same tick in every run.
    rtos::FrameClock::linkSocket(socket_, true);
    rtos::FrameClock::linkAddress(link_.address.s_addr, port);
  }
  peer_ = {};
  peer_.sin_family = AF_INET;
  peer_.sin_port = htons(port);
  inet_pton(AF_INET, bootpInfo_->ServerText(), &peer_.sin_addr);
  open_ = true;
  return 0;
}

int UdpPort::SendFailed(int error, in_addr to) {
  if (error == EHOSTDOWN)
    return 0;
  ++sendFailures;
  // A host whose routes refuse the control network's datagrams refuses every periodic send
  // alike: one line for each kind of failure, not one each two seconds.
  if (lastSendError.exchange(error) != error) {
    Report(66, Effects::OPERATIONS, {port_, error, ntohl(to.s_addr)});
    char address[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &to, address, sizeof address);
    rtos::logMsg(
        "this host refuses the board's datagrams to %s (%s): the board needs a network interface with "
        "a route to the control network's groups 225.0.0.0/24, as the lab gives it (./run lab); "
        "further send failures are only counted (legacyServerShow)\n",
        address, std::strerror(error));
  }
  return -1;
}

std::uint32_t UdpPort::SendFailures() {
  return sendFailures;
}

int UdpPort::LegacySend(const void* body, std::uint16_t length, std::uint16_t code1, std::uint16_t code2,
                        std::uint16_t destination) {
  KX_ASSERT(body != nullptr);
  KX_ASSERT(length != 0);
  KX_ASSERT(open_);
  formats::LanEnvelope envelope{length, code1, code2, static_cast<std::uint16_t>(getMyBoardNo()), destination};
  std::uint8_t header[formats::kLanEnvelopeSize];
  envelope.encode(header);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  ConvertLogicalToIpAddress(destination, to);
  to.sin_port = htons(LinkPort());
  if (to.sin_port == 0) {
    // No BOOTP answer gave the board the control network's communication port and no
    // legacy-port setting names one: a datagram to port 0 is no datagram (the host refuses it
    // as an invalid argument), so none is sent; the messages are counted.
    ++sendFailures;
    if (lastSendError.exchange(-1) != -1)
      rtos::logMsg(
          "the legacy link sends nothing: the board has no communication port (no BOOTP answer gave it one, "
          "and no legacy-port setting names one); its messages are only counted (legacyServerShow)\n");
    return -1;
  }
  iovec parts[2] = {{header, sizeof header}, {const_cast<void*>(body), length}};
  msghdr message{};
  message.msg_name = &to;
  message.msg_namelen = sizeof to;
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  if (::sendmsg(socket_, &message, 0) < 0) {
    return SendFailed(errno, to.sin_addr);
  }
  return 0;
}

int UdpPort::LegacyReceive(lan_recv_msg* message) {
  KX_ASSERT(message != nullptr);
  KX_ASSERT(open_);
  KX_ASSERT(port_ == LinkPort());
  iovec parts[2] = {{message->header, sizeof message->header}, {message->body, sizeof message->body}};
  msghdr m{};
  sockaddr_in from{};
  m.msg_name = &from;
  m.msg_namelen = sizeof from;
  m.msg_iov = parts;
  m.msg_iovlen = 2;
  int fd = socket_;
  if (groupSocket_ >= 0) {
    fd = WaitDatagram();
  } else if (!nonBlocking_) {
    rtos::waitReadable(socket_, rtos::WAIT_FOREVER);
  }
  ssize_t n = ::recvmsg(fd, &m, groupSocket_ >= 0 ? MSG_DONTWAIT : 0);
  if (n < 0) {
    Report(67, Effects::AIR, {port_, errno});
    return -1;
  }
  peer_ = from;
  received_ = static_cast<int>(n);
  return 0;
}

int UdpPort::GenericSend(const void* buffer, int length, const char* destination, std::uint16_t port, int flags) {
  KX_ASSERT(open_);
  KX_ASSERT(buffer != nullptr);
  KX_ASSERT(length > 0 && length <= MAX_UDP_PKT_LENGTH);
  sockaddr_in to = peer_;
  to.sin_port = htons(port != 0 ? port : port_);
  if (destination != nullptr && !hostGetByName(destination, to.sin_addr)) {
    Report(68, Effects::AIR, {destination, port_});
    return -1;
  }
  if (::sendto(socket_, buffer, static_cast<std::size_t>(length), flags, reinterpret_cast<sockaddr*>(&to), sizeof to) <
      0) {
    return SendFailed(errno, to.sin_addr);
  }
  return 0;
}

int UdpPort::SendTo(const void* buffer, int length, const sockaddr_in& to) {
  KX_ASSERT(open_);
  KX_ASSERT(buffer != nullptr);
  KX_ASSERT(length > 0 && length <= MAX_UDP_PKT_LENGTH);
  if (::sendto(socket_, buffer, static_cast<std::size_t>(length), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) < 0) {
    return SendFailed(errno, to.sin_addr);
  }
  return 0;
}

int UdpPort::GenericReceive(void* buffer, int length, int flags) {
  KX_ASSERT(buffer != nullptr);
  KX_ASSERT(length > 0 && length <= MAX_UDP_PKT_LENGTH);
  KX_ASSERT(open_);
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const bool waits = !nonBlocking_ && (flags & MSG_DONTWAIT) == 0;
  ssize_t n;
  for (;;) {
    if (waits)
      rtos::waitReadable(socket_, rtos::WAIT_FOREVER);
    // The wait is the host's: the read itself never waits (a datagram the system dropped after
    // the wait saw it, a bad checksum, would otherwise hold a task that shares the carrier, and
    // the whole board with it, outside the host); nothing there yet, and the wait begins again.
    n = ::recvfrom(socket_, buffer, static_cast<std::size_t>(length), waits ? flags | MSG_DONTWAIT : flags,
                   reinterpret_cast<sockaddr*>(&from), &size);
    if (!(waits && n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)))
      break;
    size = sizeof from;
  }
  if (n < 0) {
    if (!nonBlocking_) {
      Report(67, Effects::AIR, {port_, errno});
    }
    return -1;
  }
  peer_ = from;
  received_ = static_cast<int>(n);
  return 0;
}

int UdpPort::SetNonBlocking() {
  int on = 1;
  if (::ioctl(socket_, FIONBIO, &on) != 0) {
    Report(69, Effects::OPERATIONS, {port_});
    return -1;
  }
  nonBlocking_ = true;
  return 0;
}

int UdpPort::Membership(int option, const ip_mreq& request) {
  KX_ASSERT(open_);
  if (::setsockopt(socket_, IPPROTO_IP, option, &request, sizeof request) != 0) {
    Report(65, Effects::OPERATIONS, {option, port_, errno});
    return -1;
  }
  return 0;
}

int UdpPort::JoinMulticastGroup(const ip_mreq& request) {
  return Membership(IP_ADD_MEMBERSHIP, request);
}
int UdpPort::LeaveMulticastGroup(const ip_mreq& request) {
  return Membership(IP_DROP_MEMBERSHIP, request);
}

int UdpPort::StandardGroup(const char* group, bool join) {
  KX_ASSERT(open_);
  ip_mreq request{};
  inet_pton(AF_INET, group, &request.imr_multiaddr);
  request.imr_interface = BoardIp(*bootpInfo_);
  return join ? JoinMulticastGroup(request) : LeaveMulticastGroup(request);
}

int UdpPort::JoinStandardMulticastGroup(const char* group) {
  return StandardGroup(group, true);
}
int UdpPort::LeaveStandardMulticastGroup(const char* group) {
  return StandardGroup(group, false);
}

std::uint16_t UdpPort::LinkPort() const {
  return link_.port != 0 ? link_.port : BootpInfo::Instance().CommPort();
}

int UdpPort::OpenGroupSocket() {
  if (groupSocket_ >= 0)
    return 0;
  const int on = 1, buffer = 16384;
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(port_);
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int either = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event in{};
  in.events = EPOLLIN;
  if (fd < 0 || either < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
      ::epoll_ctl(either, EPOLL_CTL_ADD, socket_, &in) != 0 || ::epoll_ctl(either, EPOLL_CTL_ADD, fd, &in) != 0) {
    Report(64, Effects::AIR, {port_, errno});
    for (int d : {fd, either}) {
      if (d >= 0)
        ::close(d);
    }
    return -1;
  }
  groupSocket_ = fd;
  either_ = either;
  rtos::FrameClock::linkSocket(fd, true);
  return 0;
}

int UdpPort::WaitDatagram() {
  for (;;) {
    for (int fd : {socket_, groupSocket_}) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 0) == 1)
        return fd;
    }
    if (nonBlocking_)
      return socket_;  // its receive then fails as a non-blocking one does
    rtos::waitReadable(either_, rtos::WAIT_FOREVER);
  }
}

int UdpPort::LinkMembership(int option, in_addr group) {
  KX_ASSERT(open_);
  // A port bound to the link's address receives no group datagrams: its group socket does.
  if (link_.address.s_addr != INADDR_ANY && OpenGroupSocket() != 0)
    return -1;
  ip_mreqn request{};
  request.imr_multiaddr = group;
  request.imr_address = link_.address;
  request.imr_ifindex = link_.interface.empty() ? 0 : static_cast<int>(if_nametoindex(link_.interface.c_str()));
  const int fd = groupSocket_ >= 0 ? groupSocket_ : socket_;
  if (::setsockopt(fd, IPPROTO_IP, option, &request, sizeof request) != 0) {
    Report(65, Effects::OPERATIONS, {option, port_, errno});
    return -1;
  }
  return 0;
}

int UdpPort::LegacyGroup(std::uint16_t logical, bool join) {
  ip_mreq request{};
  if (ConvertLogicalToMulticastAddress(logical, request) != 0)
    return -1;
  // On the link's own interface or address the group is joined there, with no route.
  if (link_.Placed()) {
    const int result = LinkMembership(join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, request.imr_multiaddr);
    if (result == 0 && port_ == LinkPort())
      rtos::FrameClock::linkGroup(request.imr_multiaddr.s_addr, join);
    return result;
  }
  // The group is reached through the boot server.
  char group[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &request.imr_multiaddr, group, sizeof group);
  if ((join ? routeAdd(group, "bootHost") : routeDelete(group, "bootHost")) != 0)
    return -1;
  const int result = join ? JoinMulticastGroup(request) : LeaveMulticastGroup(request);
  if (result == 0 && port_ == LinkPort())
    rtos::FrameClock::linkGroup(request.imr_multiaddr.s_addr, join);
  return result;
}

int UdpPort::JoinLegacyMulticastGroup(std::uint16_t logical) {
  return LegacyGroup(logical, true);
}
int UdpPort::LeaveLegacyMulticastGroup(std::uint16_t logical) {
  return LegacyGroup(logical, false);
}

int UdpPort::ConvertLogicalToMulticastAddress(std::uint16_t logical, ip_mreq& request) {
  if (logical < 0x8001 || logical > 0x87FF) {
    Report(70, Effects::OPERATIONS, {logical});
    return -1;
  }
  request.imr_multiaddr.s_addr = htonl(formats::groupAddressToIp(logical));
  request.imr_interface = BoardIp(BootpInfo::Instance());
  return 0;
}

int UdpPort::ConvertLogicalToIpAddress(std::uint16_t logical, sockaddr_in& address) {
  if (logical == kLastPeer) {
    address.sin_addr = peer_.sin_addr;
  } else if (formats::isGroupAddress(logical)) {
    address.sin_addr.s_addr = htonl(formats::groupAddressToIp(logical));
  } else {
    address.sin_addr = BoardConfig::Instance().GetIpImage()->GetIpAddr(logical);
  }
  return 1;
}

}  // namespace rc
