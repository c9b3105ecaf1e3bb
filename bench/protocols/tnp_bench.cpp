// TI takes over one TNP connection on loopback, on board 1 of the two-router set in virtual
// time: BM_TnpTiTakes writes a TI frame on the panel's socket; the server side reads it through
// the connection's reassembly, hands it to the TNP panel's translator and its router device,
// which makes the take list (the storyboard's part puts it back in the pool unswitched) and
// acknowledges at the end of the message, and the ER 00 goes back on the connection, where the
// panel reads it. BM_TcpEchoOfTheSameFrames sends the same frame through a plain TCP echo on
// the same loopback in the same run. Items are takes.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/protocols/tnp/npLanCtrl.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "bench/discardTakes.h"
#include "bench/virtualBoard.h"

namespace {

// A connected pair of TCP sockets on loopback.
struct Pair {
  int panel = -1, board = -1;
  Pair() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
    ::listen(listener, 1);
    panel = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(panel, reinterpret_cast<sockaddr*>(&a), sizeof a);
    board = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    const int on = 1;
    ::setsockopt(panel, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(board, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~Pair() {
    ::close(panel);
    ::close(board);
  }
};

// Board 1 of the two-router set: its TNP panel TNPDESK (panel 11) drives a router device.
void StartBoard() {
  static const bool started = [] {
    bench::StartVirtualBoard("tnp_bench");
    rc::ActorAccumulator::SetScheduler(&bench::DiscardTakes, &bench::KeepNothing);
    return true;
  }();
  (void)started;
}

// The server's channel: replies leave on the panel's connection.
struct Channel : rc::BoundaryInt {
  rc::NpLanCtrl* ctrl = nullptr;
  int SendMessage(BoundaryMessage* m) override { return ctrl->SendMessage(m); }
};

const std::string kTi = "\x01N0TI\t0003\t0007\t000080\x04";
constexpr std::size_t kAck = 15;  // ER 00 TI with its checksum

void BM_TnpTiTakes(benchmark::State& state) {
  Pair pair;
  rc::NpLanCtrl ctrl;
  ctrl.DependInit(0, pair.board);
  Channel channel;
  channel.ctrl = &ctrl;
  StartBoard();
  rc::NpRtrTranslator::SetDeviceMaker([](rc::NpRtrTranslator& t, rc::Response& r, std::uint16_t index,
                                         std::uint16_t panel) -> std::unique_ptr<rc::ProtocolDevice> {
    return std::make_unique<rc::RouterDevice>(&t, &r, index, panel);
  });
  rc::NpRtrTranslator translator(&channel, 0, 11);
  std::size_t acknowledged = 0;
  char reply[64];
  for (auto _ : state) {
    ::send(pair.panel, kTi.data(), kTi.size(), 0);
    ctrl.WaitForEvent();
    ctrl.EventWork(0, [&](rc::BoundaryInt::BoundaryMessage* m) { translator.ParseMessage(m); });
    std::size_t got = 0;
    while (got < kAck) {
      const ssize_t n = ::recv(pair.panel, reply + got, sizeof reply - got, 0);
      if (n <= 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    acknowledged += got == kAck && std::string(reply, 5) == "\x01N0ER";
  }
  rc::NpRtrTranslator::SetDeviceMaker({});
  state.counters["acknowledged"] = static_cast<double>(acknowledged);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TnpTiTakes);

void BM_TcpEchoOfTheSameFrames(benchmark::State& state) {
  Pair pair;
  char buffer[64];
  for (auto _ : state) {
    ::send(pair.panel, kTi.data(), kTi.size(), 0);
    std::size_t got = 0;
    while (got < kTi.size()) {
      const ssize_t n = ::recv(pair.board, buffer + got, sizeof buffer - got, 0);
      if (n <= 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    ::send(pair.board, buffer, got, 0);
    got = 0;
    while (got < kTi.size()) {
      const ssize_t n = ::recv(pair.panel, buffer + got, sizeof buffer - got, 0);
      if (n <= 0)
        break;
      got += static_cast<std::size_t>(n);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TcpEchoOfTheSameFrames);

}  // namespace
