#pragma once
// The floor a datagram sender is measured against: the same datagrams sent with plain sendto
// calls to a socket on the loopback address, each iteration sending all of them. A
// LoopbackSink is that socket pair; a sender under test sends through it too, so that both
// sides of a ratio do the same sends.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bench/cpuTime.h"
#include "formats/lanEnvelope.h"

namespace bench {

class LoopbackSink {
 public:
  LoopbackSink() {
    sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    sink = ::socket(AF_INET, SOCK_DGRAM, 0);
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof to;
    ::bind(sink, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::getsockname(sink, reinterpret_cast<sockaddr*>(&to), &size);
  }
  ~LoopbackSink() {
    ::close(sender);
    ::close(sink);
  }
  LoopbackSink(const LoopbackSink&) = delete;
  LoopbackSink& operator=(const LoopbackSink&) = delete;

  // One datagram to the sink; sendto's answer.
  long Send(const std::uint8_t* data, std::size_t size) {
    return ::sendto(sender, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // A LAN message as the board's UDP port sends it: its envelope and body in one datagram.
  template <typename Message>
  long SendEnveloped(const Message& m) {
    std::uint8_t d[formats::kLanEnvelopeSize + 1500];
    const std::size_t length = std::min<std::size_t>(m.length, sizeof d - formats::kLanEnvelopeSize);
    formats::LanEnvelope{m.length, m.code1, m.code2, 1, m.destination}.encode(
        std::span(d).template first<formats::kLanEnvelopeSize>());
    std::copy(m.body, m.body + length, d + formats::kLanEnvelopeSize);
    return Send(d, formats::kLanEnvelopeSize + length);
  }
  // Reads what the sink holds (outside the timing), so that its buffer never fills.
  void Drain() {
    while (::recv(sink, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
    }
  }

 private:
  int sender = -1, sink = -1;
  sockaddr_in to{};
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(2048);
};

// The floor: each iteration sends `datagrams` with plain sendto calls. `senderPerIteration` is
// the CPU seconds per iteration of the sender under test in the same run (its queueing and its
// sends of the same datagrams); the counter senderVsSendto is its ratio to this floor's.
inline void PlainSendto(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& datagrams,
                        double senderPerIteration) {
  LoopbackSink sink;
  CpuStopwatch spent;
  for (auto _ : state) {
    spent.Start();
    for (const auto& d : datagrams) sink.Send(d.data(), d.size());
    spent.Stop();
    state.PauseTiming();
    sink.Drain();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["senderVsSendto"] = RatioToFloor(senderPerIteration, spent.Per(static_cast<double>(state.iterations())));
}

}  // namespace bench
