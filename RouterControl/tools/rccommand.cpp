// rccommand: speaks to control processors as the control center does.
//   rccommand command HOST PORT WORD MAC [MAC...]   a board command (REBOOT, ACTVAT ...)
//   rccommand info HOST PORT NAME [NAME...]         a board-information query; prints the replies
//   rccommand version HOST REPLY_ADDRESS [COUNT]    a configuration-version request; prints
//                                                    each answer (waits for COUNT, default 1)
//   rccommand crc FILE                              the board's CRC-16 of a file, as the BOOTP
//                                                    server announces it (four hex digits)
// Replies are awaited at most 5 seconds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RouterControl/core/util/crc16.h"
#include "RouterControl/host/boardIdentity.h"

namespace {

constexpr int kWaitMs = 5000;
constexpr std::uint16_t kVersionPort = 9381;

int Usage() {
  std::fprintf(stderr,
               "usage: rccommand command HOST PORT WORD MAC...\n"
               "       rccommand info HOST PORT NAME...\n"
               "       rccommand version HOST REPLY_ADDRESS [COUNT]\n"
               "       rccommand crc FILE\n");
  return 2;
}

sockaddr_in Address(const char* host, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, host, &a.sin_addr) != 1) {
    std::fprintf(stderr, "rccommand: not an address: %s\n", host);
    std::exit(2);
  }
  return a;
}

int Socket(const sockaddr_in* bindTo) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bindTo != nullptr && ::bind(fd, reinterpret_cast<const sockaddr*>(bindTo), sizeof *bindTo) != 0) {
    std::perror("rccommand: bind");
    std::exit(1);
  }
  return fd;
}

bool Send(int fd, const std::vector<std::uint8_t>& bytes, const sockaddr_in& to) {
  if (::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    std::perror("rccommand: send");
    return false;
  }
  return true;
}

// One datagram within the wait; empty when none came.
std::vector<std::uint8_t> Receive(int fd, sockaddr_in& from) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, kWaitMs) != 1) return {};
  std::vector<std::uint8_t> buffer(1500);
  socklen_t size = sizeof from;
  ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
  buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return buffer;
}

int Command(int argc, char** argv) {
  if (argc < 5) return Usage();
  std::vector<std::uint8_t> datagram(6, 0);
  std::memcpy(datagram.data(), argv[3], std::min<std::size_t>(6, std::strlen(argv[3])));
  for (int i = 4; i < argc; ++i) {
    auto mac = rtos::parseMac(argv[i]);
    if (!mac) {
      std::fprintf(stderr, "rccommand: not an Ethernet address: %s\n", argv[i]);
      return 2;
    }
    datagram.insert(datagram.end(), mac->begin(), mac->end());
  }
  datagram.insert(datagram.end(), 6, 0);
  int fd = Socket(nullptr);
  return Send(fd, datagram, Address(argv[1], static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 0)))) ? 0 : 1;
}

int Info(int argc, char** argv) {
  if (argc < 4) return Usage();
  const auto port = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 0));
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);  // the board answers to its own information port
  int fd = Socket(&local);
  std::vector<std::uint8_t> request(14, 0);
  const std::uint8_t id[4] = {0, 0, 0x12, 0x34};
  request.insert(request.end(), id, id + 4);
  for (int i = 3; i < argc; ++i) {
    request.insert(request.end(), argv[i], argv[i] + std::strlen(argv[i]) + 1);
  }
  request.push_back(0);
  if (!Send(fd, request, Address(argv[1], port))) return 1;
  int replies = 0;
  for (;;) {
    sockaddr_in from{};
    auto reply = Receive(fd, from);
    if (reply.empty()) break;
    ++replies;
    std::printf("reply %d from %s: %zu bytes, board %u\n", replies, inet_ntoa(from.sin_addr), reply.size(),
                reply.size() > 5 ? (reply[4] << 8 | reply[5]) : 0);
    for (std::size_t at = 18; at < reply.size() && reply[at] != 0;) {
      std::string name(reinterpret_cast<const char*>(&reply[at]));
      at += name.size() + 1;
      if (at >= reply.size()) break;
      std::size_t n = reply[at++];
      std::printf("  %s (%zu):", name.c_str(), n);
      for (std::size_t i = 0; i < n && at + i < reply.size(); ++i) std::printf(" %02x", reply[at + i]);
      std::printf("\n");
      at += n;
    }
    if (replies == 1) break;  // the requests of this tool fit one reply
  }
  return replies > 0 ? 0 : 1;
}

std::string Text(const std::uint8_t* bytes, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n && bytes[i] != 0; ++i) s += static_cast<char>(bytes[i]);
  return s;
}

int Version(int argc, char** argv) {
  if (argc < 3) return Usage();
  const int wanted = argc > 3 ? std::atoi(argv[3]) : 1;
  sockaddr_in local = Address(argv[2], kVersionPort);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  int fd = Socket(&local);
  std::vector<std::uint8_t> request(116, 0);
  request[2] = 0xB2;
  const std::uint32_t reply = ntohl(Address(argv[2], 0).sin_addr.s_addr);
  for (int i = 0; i < 4; ++i) request[24 + i] = static_cast<std::uint8_t>(reply >> (8 * i));
  if (!Send(fd, request, Address(argv[1], kVersionPort))) return 1;
  int answers = 0;
  while (answers < wanted) {
    sockaddr_in from{};
    auto a = Receive(fd, from);
    if (a.empty()) break;
    if (a.size() != 116 || a[0] != 0x80 || a[2] != 0xB2) continue;  // our own request, looped back
    ++answers;
    std::printf("board %u %-8s %02X:%02X:%02X:%02X:%02X:%02X ip %u.%u.%u.%u reboot 0x%04x comm 0x%04x\n",
                a[4] << 8 | a[5], Text(&a[6], 8).c_str(), a[14], a[15], a[16], a[17], a[18], a[19], a[27], a[26],
                a[25], a[24], a[20] << 8 | a[21], a[22] << 8 | a[23]);
    std::printf("  current  %-8s %s\n", Text(&a[28 + 26], 8).c_str(), Text(&a[28], 24).c_str());
    std::printf("  previous %-8s %s\n", Text(&a[71 + 26], 8).c_str(), Text(&a[71], 24).c_str());
  }
  return answers == wanted ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string what = argv[1];
  if (what == "command") return Command(argc - 1, argv + 1);
  if (what == "info") return Info(argc - 1, argv + 1);
  if (what == "version") return Version(argc - 1, argv + 1);
  if (what == "crc" && argc == 3) {
    std::printf("%04x\n", rc::GetFileCrc16(argv[2]));
    return 0;
  }
  return Usage();
}
