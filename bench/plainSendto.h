#pragma once
// The floor a datagram sender is measured against: the same datagrams sent with plain sendto
// calls to a socket on the loopback address, each iteration sending all of them.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace bench {

inline void PlainSendto(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& datagrams) {
  const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int sink = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof to;
  ::bind(sink, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::getsockname(sink, reinterpret_cast<sockaddr*>(&to), &size);
  std::vector<std::uint8_t> buffer(2048);
  for (auto _ : state) {
    for (const auto& d : datagrams)
      ::sendto(sender, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    state.PauseTiming();
    while (::recv(sink, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
    }
    state.ResumeTiming();
  }
  ::close(sender);
  ::close(sink);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace bench
