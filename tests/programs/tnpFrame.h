#pragma once
// A TNP frame as a PC sends it to a board, and a TNP panel's connection to a board, for the
// tests of whole boards.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace test {

// "N0", the body, the checksum digits, between SOH and EOT.
inline std::string TnpFrame(const std::string& body) {
  std::string f = "N0" + body;
  unsigned sum = 0;
  for (unsigned char c : f) sum += c;
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", (256 - sum % 256) % 256);
  return "\x01" + f + digits + "\x04";
}

// A connection to a board's TNP port on loopback from `from` (the TNP panel TNPDESK's address
// unless told), or -1.
inline int TnpConnect(std::uint16_t port, std::uint32_t from = 0x7F000006) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(from);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace test
