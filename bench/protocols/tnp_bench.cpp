// TI takes over one TNP connection on loopback, on board 1 of the two-router set in virtual
// time: BM_TnpTiTakes writes a TI frame on the panel's socket; the server side reads it through
// the connection's reassembly, hands it to the TNP panel's translator and its router device,
// which makes the take list (the storyboard's part puts it back in the pool unswitched) and
// acknowledges at the end of the message, and the ER 00 goes back on the connection, where the
// panel reads it. BM_DirectTiTakes does the same work as a developer would write it without the
// framework, on the same loopback in the same run: it reads the frame, checks its checksum,
// parses the three numbers, maps them through plain tables into a take record, and writes the
// same ER 00 reply; its counter framework_to_direct is the first one's time per take over its
// own. Items are takes.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RouterControl/core/records/rcData.h"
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
constexpr std::size_t kAck = 15;     // ER 00 TI with its checksum
double frameworkSecondsPerTake = 0;  // BM_TnpTiTakes, measured first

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
  const auto start = std::chrono::steady_clock::now();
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
  frameworkSecondsPerTake = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
  rc::NpRtrTranslator::SetDeviceMaker({});
  state.counters["acknowledged"] = static_cast<double>(acknowledged);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TnpTiTakes);

// The frame's checksum: two upper-case hex digits of 0x100 less the sum of the bytes after SOH.
void PutChecksum(const char* frame, std::size_t count, char* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::uint8_t sum = 0;
  for (std::size_t i = 1; i < count; ++i) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(frame[i]));
  sum = static_cast<std::uint8_t>(0x100 - sum);
  out[0] = kHex[sum >> 4];
  out[1] = kHex[sum & 0xF];
}

// One hex field after a tab; false at the end of the fields.
bool HexField(const char*& text, const char* end, std::uint32_t& value) {
  if (text >= end || *text != '\t')
    return false;
  value = 0;
  for (++text; text < end && *text != '\t'; ++text) {
    const char c = *text;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0)
      return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

void BM_DirectTiTakes(benchmark::State& state) {
  Pair pair;
  // The panel's index maps (remote to logical) and the board's take list.
  std::uint16_t outputs[16], inputs[16], levels[16];
  for (std::uint16_t i = 0; i < 16; ++i) outputs[i] = inputs[i] = levels[i] = i;
  std::vector<rc::RCData> takes;
  takes.reserve(16);
  std::string received;
  char reply[64];
  std::size_t acknowledged = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ::send(pair.panel, kTi.data(), kTi.size(), 0);
    // The board: read until a whole frame (SOH .. EOT) is in, check and parse it.
    char buffer[256];
    std::size_t eot = std::string::npos;
    while (eot == std::string::npos) {
      const ssize_t n = ::recv(pair.board, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      received.append(buffer, static_cast<std::size_t>(n));
      eot = received.find('\x04');
    }
    bool valid = received.size() > 8 && received[0] == '\x01' && received[1] == 'N' && eot != std::string::npos;
    char checksum[2];
    if (valid) {
      PutChecksum(received.data(), eot - 2, checksum);
      valid = received[eot - 2] == checksum[0] && received[eot - 1] == checksum[1] && received.compare(3, 2, "TI") == 0;
    }
    std::uint32_t destination = 0, source = 0, level = 0;
    const char* text = received.data() + 5;
    const char* end = received.data() + eot - 2;
    valid = valid && HexField(text, end, destination) && HexField(text, end, source) && HexField(text, end, level) &&
            destination < 16 && source < 16 && level < 16;
    if (valid) {
      rc::RCData take;
      take.SetLevel(levels[level]);
      take.SetOutput(outputs[destination]);
      take.SetInput(inputs[source]);
      takes.push_back(take);
    }
    benchmark::DoNotOptimize(takes.data());
    takes.clear();  // the storyboard's part: back to the pool unswitched
    received.erase(0, eot + 1);
    // The acknowledgement: ER 00 TI with its checksum.
    std::size_t length = 0;
    for (const char c : std::string_view("\x01N0ER\t00\tTI\t")) reply[length++] = c;
    PutChecksum(reply, length, reply + length);
    length += 2;
    reply[length++] = '\x04';
    ::send(pair.board, reply, length, 0);
    // The panel reads it.
    std::size_t got = 0;
    while (got < kAck) {
      const ssize_t n = ::recv(pair.panel, reply + got, sizeof reply - got, 0);
      if (n <= 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    acknowledged += got == kAck && std::string(reply, 5) == "\x01N0ER";
  }
  const double perTake = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  state.counters["acknowledged"] = static_cast<double>(acknowledged);
  if (frameworkSecondsPerTake > 0)
    state.counters["framework_to_direct"] = frameworkSecondsPerTake / perTake;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectTiTakes);

}  // namespace
