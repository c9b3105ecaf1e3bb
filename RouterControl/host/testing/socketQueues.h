#pragma once
// What the kernel holds in the queues of this network namespace's sockets, from
// /proc/self/net/{udp,tcp}: how a test knows that bytes it sent have reached a program's socket,
// or that the program has read them, without waiting a while and hoping.

#include <poll.h>

#include <cstdint>
#include <cstdio>

namespace test {

namespace detail {

// Sums the queue column `rx` (true) or `tx` of the table's lines whose local port is `local` and,
// where `remote` is not 0, whose remote port is `remote`. -1 when the table cannot be read.
inline long SocketQueue(const char* table, std::uint16_t local, std::uint16_t remote, bool rx) {
  std::FILE* file = std::fopen(table, "r");
  if (file == nullptr)
    return -1;
  long sum = 0;
  char line[512];
  if (std::fgets(line, sizeof line, file) != nullptr) {  // the heading
    while (std::fgets(line, sizeof line, file) != nullptr) {
      unsigned here = 0, there = 0, tx = 0, received = 0;
      if (std::sscanf(line, " %*u: %*x:%x %*x:%x %*x %x:%x", &here, &there, &tx, &received) == 4 && here == local &&
          (remote == 0 || there == remote))
        sum += rx ? received : tx;
    }
  }
  std::fclose(file);
  return sum;
}

}  // namespace detail

// Bytes waiting to be read on the UDP sockets bound to `port`.
inline long UdpQueued(std::uint16_t port) {
  return detail::SocketQueue("/proc/self/net/udp", port, 0, true);
}

// Bytes received and not yet read on the TCP connection from local port `local` to `remote`.
inline long TcpUnread(std::uint16_t local, std::uint16_t remote) {
  return detail::SocketQueue("/proc/self/net/tcp", local, remote, true);
}

// Bytes written and not yet acknowledged by the peer on the TCP connection `local` to `remote`.
inline long TcpUnacknowledged(std::uint16_t local, std::uint16_t remote) {
  return detail::SocketQueue("/proc/self/net/tcp", local, remote, false);
}

// Polls `condition` every millisecond until it holds; false when `rounds` polls passed without
// it (a hang guard: a loaded machine only makes the wait longer).
template <typename Condition>
bool WaitFor(Condition condition, int rounds = 500000) {
  for (int round = 0; round < rounds; ++round) {
    if (condition())
      return true;
    pollfd none{-1, 0, 0};
    ::poll(&none, 1, 1);
  }
  return condition();
}

}  // namespace test
