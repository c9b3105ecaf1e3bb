#pragma once
// The control network as the suite's tests play the boards' part in it: datagrams of the
// boards' reports to the router status groups, and a UDP socket of the test's own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"

namespace suite::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Words(std::initializer_list<std::uint16_t> words) {
  Bytes d;
  for (auto w : words) {
    d.push_back(static_cast<std::uint8_t>(w >> 8));
    d.push_back(static_cast<std::uint8_t>(w));
  }
  return d;
}
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A board's report to the router status groups: envelope, byte 10 0x80, kind, sub-kind, the
// count at 16 and what follows.
inline Bytes Report(std::uint8_t kind, std::uint8_t subkind, std::uint16_t group, std::uint16_t count,
                    const Bytes& rest) {
  return Words({static_cast<std::uint16_t>(8 + rest.size()), 24, 49, 0, group}) + Bytes{0x80, 0, kind, subkind, 0, 0} +
         Words({count}) + rest;
}
// Status entries: response code, flags, level, output, input, panel.
inline Bytes StatusReport(std::initializer_list<std::uint16_t> words) {
  return Report('2', 1, 0x8050, static_cast<std::uint16_t>(words.size() / 6), Words(words));
}
// Switch response entries: response code, word 2, level, input, output, panel, word 7.
inline Bytes SwitchResponses(std::initializer_list<std::uint16_t> words) {
  return Report('1', 1, 0x8051, static_cast<std::uint16_t>(words.size() / 7), Words(words));
}
// A physical status answer for level 0 with one entry of output 3, input 2, flags 4.
inline Bytes PhysicalAnswer(std::uint8_t noAnswer = 0, std::uint8_t count = 1) {
  return Report('2', 4, 0x8050, 0, Bytes{0, 0, noAnswer, count} + Words({0, 4, 0, 0, 3, 2, 5, 0xFFFF}));
}

// A UDP socket of the test bound to `address`:`port`, joined to `group` when given.
class Endpoint {
 public:
  Endpoint(const char* address, std::uint16_t port, const char* group = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // A datagram that comes is waited for however loaded the machine (a server that starts on a
    // starved machine may take a minute): the bound, the tests' ten-minute hang guard, only
    // ends a wait for one that never comes.
    timeval t{600, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr(address);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (group) {
      ip_mreq m{};
      m.imr_multiaddr.s_addr = inet_addr(group);
      m.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
      ::setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m);
    }
  }
  ~Endpoint() { ::close(fd_); }
  bool bound() const { return bound_; }
  // The next datagram (at most the hang guard: ten minutes).
  Bytes receive() {
    Bytes d(1500);
    auto n = ::recv(fd_, d.data(), d.size(), 0);
    d.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return d;
  }
  // Whether a datagram waits already.
  bool pending() {
    std::uint8_t b;
    return ::recv(fd_, &b, 1, MSG_DONTWAIT | MSG_PEEK) >= 0;
  }
  void sendTo(const Bytes& d, const char* address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = inet_addr(address);
    ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

// A request the capture socket received, read as the boards read it.
struct Request {
  formats::legacy::BodyHeader header;
  std::uint16_t destination = 0;
  std::vector<formats::legacy::SwitchEntry> switches;
  std::vector<formats::legacy::LockEntry> locks;
};
inline Request Read(const Bytes& d) {
  Request r;
  const auto envelope = formats::LanEnvelope::decode(d);
  if (!envelope)
    return r;
  r.destination = envelope->destinationAddress;
  const auto body = std::span(d).subspan(formats::kLanEnvelopeSize);
  r.header = formats::legacy::BodyHeader::decode(body).value_or(formats::legacy::BodyHeader{});
  for (std::size_t i = 0; i < r.header.count; ++i) {
    if (r.header.kind == formats::legacy::kKindSwitch)
      r.switches.push_back(formats::legacy::SwitchEntry::decode(body.data() + formats::legacy::kHeaderSize +
                                                                i * formats::legacy::kSwitchEntrySize));
    else
      r.locks.push_back(formats::legacy::LockEntry::decode(body.data() + formats::legacy::kHeaderSize +
                                                           i * formats::legacy::kLockEntrySize));
  }
  return r;
}

}  // namespace suite::testing
