#pragma once
// One UDP socket of the control processor. Ports are absolute or logical, counted
// from the installation's communication or reboot port (BOOTP information). Logical
// control-network addresses become IP destinations: 0xFFFF the port's last peer (the
// boot server right after opening), 0x8000..0xFFFE the group 225.0.0.0 + (address -
// 0x8000), anything else a board number whose address the IP image of the set gives.
//
// A port of the legacy link may be placed (SetLink) on an interface and address of its
// own: it then binds that address and uses it for its groups; the group datagrams, which a
// socket bound to one address does not receive, arrive on a second socket of the same port.
//
// No lock: each port is opened and used by the task that owns it. Every receive
// replaces the peer, so a send to 0xFFFF answers whoever sent last.

#include <netinet/in.h>

#include <cstdint>

#include "RouterControl/config/net/legacyLink.h"

namespace rc {

class BootpInfo;

class UdpPort {
 public:
  enum BASEPORT { COMM_BASE = 0, REBOOT_BASE = 1 };
  static constexpr std::uint16_t MAX_LOGICAL_UDP = 255;
  static constexpr int MAX_UDP_PKT_LENGTH = 1500;
  static constexpr std::uint16_t kLastPeer = 0xFFFF;

  // A received legacy message: the envelope as it arrived (network order), then the body.
  struct lan_recv_msg {
    std::uint8_t header[10];
    std::uint8_t body[1024];
  };

  UdpPort();
  virtual ~UdpPort();
  UdpPort(const UdpPort&) = delete;
  UdpPort& operator=(const UdpPort&) = delete;

  // Places the port on the legacy link's interface and address; before opening.
  void SetLink(const LegacyLink& link) { link_ = link; }
  // The port legacy messages go to: the link's, else the communication port.
  std::uint16_t LinkPort() const;

  // 0, or -1 (event 63) when the port would be the other standard port.
  int OpenRelative(std::uint16_t logicalPort, BASEPORT base);
  // 0 (at once when already open), or -1 with event 60, 64 or 65. Port 0 lets the system pick
  // one, which Port then gives. With `reportInUse` false a port that another program holds is
  // refused without event 64, for a caller that says what it does instead.
  int OpenAbsolute(std::uint16_t port, bool reportInUse = true);

  int LegacySend(const void* body, std::uint16_t length, std::uint16_t code1, std::uint16_t code2,
                 std::uint16_t destination);
  int LegacyReceive(lan_recv_msg* message);
  // `destination` null: the peer; else a dotted address or a name of the host table.
  // `port` 0: this port's own number. 0 or -1.
  int GenericSend(const void* buffer, int length, const char* destination, std::uint16_t port, int flags);
  // Sends to `to` without touching the peer, so that other tasks may reply on a port its owner
  // receives on. 0 or -1.
  int SendTo(const void* buffer, int length, const sockaddr_in& to);
  // 0 or -1; the sender becomes the peer and ReceivedLength the datagram's length.
  int GenericReceive(void* buffer, int length, int flags);
  int SetNonBlocking();

  int JoinStandardMulticastGroup(const char* group);
  int LeaveStandardMulticastGroup(const char* group);
  int JoinLegacyMulticastGroup(std::uint16_t logical);
  int LeaveLegacyMulticastGroup(std::uint16_t logical);
  int JoinMulticastGroup(const ip_mreq& request);
  int LeaveMulticastGroup(const ip_mreq& request);

  int ConvertLogicalToMulticastAddress(std::uint16_t logical, ip_mreq& request);
  int ConvertLogicalToIpAddress(std::uint16_t logical, sockaddr_in& address);

  const sockaddr_in& GetLastSrcAddr() const { return peer_; }
  int ReceivedLength() const { return received_; }
  std::uint16_t Port() const { return port_; }
  bool IsOpen() const { return open_; }
  // Sends of every port of this board that the host refused. The first of each kind (its
  // errno) is said on the console with what to do, and logged; the others are only counted.
  static std::uint32_t SendFailures();

 private:
  int Membership(int option, const ip_mreq& request);
  // A group joined on the link's interface or address: on the group socket, opened on first
  // use, when the port is bound to the link's address.
  int LinkMembership(int option, in_addr group);
  int OpenGroupSocket();
  // Waits until the port or its group socket has a datagram; the descriptor to read.
  int WaitDatagram();
  int StandardGroup(const char* group, bool join);
  int LegacyGroup(std::uint16_t logical, bool join);
  int SendFailed(int error, in_addr to);

  bool open_ = false;
  int socket_ = -1;
  LegacyLink link_;
  int groupSocket_ = -1;  // the link's group datagrams, when socket_ is bound to its address
  int either_ = -1;       // an epoll set of socket_ and groupSocket_, for one wait on both
  std::uint16_t port_ = 0;
  sockaddr_in peer_{};
  bool nonBlocking_ = false;
  BootpInfo* bootpInfo_ = nullptr;
  int received_ = 0;
};

}  // namespace rc
