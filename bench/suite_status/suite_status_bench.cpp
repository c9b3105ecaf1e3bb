// The error status server's delivery: error datagrams arriving on its control-network
// socket and fanned out to N subscriber processes (bench-status-subscriber: compiled notify sinks)
// through the component layer, as a ratio to a raw fan-out of the same datagrams in the same run: one process
// receiving them with recvmmsg and writing each to N plain Unix datagram sockets, each read
// by a plain reader process. Every delivery is confirmed by the line its subscriber or
// reader prints. Each case reports the datagrams per second that reached every subscriber
// (each delivered N times), the p99 latency
// from one datagram's send to its last delivery, and the ratio; the stalled cases add one
// subscriber that never reads and report the ratio to the run without it.
// The server's own lines go to its log in the installation root made for the run.
//
// The router status server: output status reports of 51 entries, every entry a change, sent
// to its port, two a round. Reported: (S) reports taken in per second, as a ratio to a plain
// recvmmsg loop taking the same datagrams in the same rounds in the same run (B); (D) changes delivered per second to N
// AdviseAll subscriber processes, as a ratio to the raw fan-out's datagrams per second; the
// p99 latency from a report's send to its last delivery; one stalled subscriber among 16; and
// the time to build the status table at its largest size (4096 outputs x 96 levels) against
// filling a plain array of as many entries.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/smoke.h"
#include "bench/suiteInstallation.h"
#include "platform/com/ComSettings.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "suite/servers/MatrixStatusServer/StatusTable.h"
#include "tests/com/Child.h"

namespace {

using platform::com::testing::Child;
using Clock = std::chrono::steady_clock;

constexpr int kBurst = 64;  // datagrams per round, below the layer's bound of unanswered calls
// Single datagrams timed after the rounds; a few in a smoke run, which reads no figure.
const int kLatencySamples = bench::SmokeRun() ? 4 : 200;
std::map<int, double> rawRates;  // per subscriber count: datagrams per second to all
std::map<int, double> serverRates;

using cvbench::built;
using cvbench::ReportSender;

// The run's installation; 64 subscribers and a stalled one pass the layer's default of 64
// connections per server.
cvbench::Installation& installation() {
  static cvbench::Installation& it = []() -> cvbench::Installation& {
    auto& made = cvbench::installation();
    if (made.ok)
      platform::registry::SettingsStore(made.root).setNumber(platform::registry::Hive::LocalMachine,
                                                             platform::com::ComSettings::kKey, "Connection Limit", 128);
    return made;
  }();
  return it;
}

// An error datagram of board 9, mask 0x10, whose message is the decimal `n`.
std::vector<std::uint8_t> errorDatagram(int n) {
  auto text = std::to_string(n);
  std::vector<std::uint8_t> d{
      0x00, static_cast<std::uint8_t>(10 + text.size()), 0, 0, 0, 0, 0, 9, 0x80, 0x03, 0, 0, 0xf1, 0x01, 0, 0, 0, 0x10,
      0,    static_cast<std::uint8_t>(text.size())};
  for (char ch : text) d.push_back(static_cast<std::uint8_t>(ch));
  return d;
}

class Sender {
 public:
  explicit Sender(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~Sender() { ::close(fd_); }
  void send(int n) {
    auto d = errorDatagram(n);
    ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
  }

 private:
  int fd_;
  sockaddr_in to_{};
};

// Lines read from a pipe.
class Lines {
 public:
  explicit Lines(int fd) : fd_(fd) {}
  ~Lines() { ::close(fd_); }
  bool read(int count) {
    while (count > 0) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        buffer_.erase(0, nl + 1);
        --count;
        continue;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0)
        return false;
      char chunk[4096];
      auto n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0)
        return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }

 private:
  int fd_;
  std::string buffer_;
};

// The raw fan-out: a relay process taking datagrams with recvmmsg on a UDP socket and
// writing each to N Unix datagram sockets, each read by a reader process that prints a line.
class RawFanOut {
 public:
  explicit RawFanOut(int readers) {
    int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(udp, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    std::vector<int> relayEnds;
    for (int i = 0; i < readers; ++i) {
      int pair[2], out[2];
      ::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair);
      ::pipe(out);
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(udp);
        ::close(pair[0]);
        ::close(out[0]);
        for (int fd : relayEnds) ::close(fd);
        char buffer[2048];
        for (;;) {
          auto n = ::recv(pair[1], buffer, sizeof buffer, 0);
          if (n <= 0)
            ::_exit(0);
          // The message as the subscribers print it, one line per datagram.
          std::string line = "message = \"";
          if (n > 20)
            line.append(buffer + 20, static_cast<std::size_t>(n - 20));
          line += "\"\n";
          if (::write(out[1], line.data(), line.size()) <= 0)
            ::_exit(0);
        }
      }
      ::close(pair[1]);
      ::close(out[1]);
      relayEnds.push_back(pair[0]);
      pids_.push_back(pid);
      lines.push_back(std::make_unique<Lines>(out[0]));
    }
    pid_t relay = ::fork();
    if (relay == 0) {
      for (auto& l : lines) l.reset();
      constexpr int kBatch = 64;
      char buffers[kBatch][2048];
      iovec iov[kBatch];
      mmsghdr msgs[kBatch]{};
      for (int i = 0; i < kBatch; ++i) {
        iov[i] = {buffers[i], sizeof buffers[i]};
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
      }
      for (;;) {
        int got = ::recvmmsg(udp, msgs, kBatch, MSG_WAITFORONE, nullptr);
        if (got <= 0)
          ::_exit(0);
        for (int i = 0; i < got; ++i)
          for (int fd : relayEnds) ::send(fd, buffers[i], msgs[i].msg_len, 0);
      }
    }
    ::close(udp);
    for (int fd : relayEnds) ::close(fd);
    pids_.push_back(relay);
  }
  ~RawFanOut() {
    for (pid_t p : pids_) ::kill(p, SIGKILL);
    for (pid_t p : pids_) ::waitpid(p, nullptr, 0);
  }
  std::uint16_t port = 0;
  std::vector<std::unique_ptr<Lines>> lines;

 private:
  std::vector<pid_t> pids_;
};

// Subscriber processes (of the error status server unless told otherwise), each printing a
// line per notification: compiled sinks, as the suite's client programs make theirs
// (bench-status-subscriber), so that the figures are the server's and the component layer's,
// not those of a tool that reads every notification through its schema.
struct Subscribers {
  bool start(int count, const std::string& kind = "error") {
    // All are started before any is waited for, so their starts overlap; none is timed.
    for (int i = 0; i < count; ++i)
      children.push_back(
          std::make_unique<Child>(built("bench/suite_status/bench-status-subscriber"), std::vector{kind}, false, true));
    for (auto& c : children) {
      // "status = 0", "cookie = N"
      if (c->readLine() != "status = 0" || !c->readLine())
        return false;
    }
    return true;
  }
  bool read(std::size_t i, int count) {
    for (int k = 0; k < count; ++k)
      if (!children[i]->readLine())
        return false;
    return true;
  }
  std::vector<std::unique_ptr<Child>> children;
};

double p99(std::vector<double>& samples) {
  if (samples.empty())
    return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// Runs the rounds and the latency samples over `readAll(count)`, which confirms `count`
// deliveries at every live subscriber; gives the datagrams per second that reached them all.
template <typename ReadAll>
double measure(benchmark::State& state, Sender& sender, ReadAll readAll) {
  int n = 0;
  auto start = Clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) sender.send(n++);
    if (!readAll(kBurst)) {
      state.SkipWithError("a delivery did not arrive");
      return 0;
    }
  }
  std::chrono::duration<double> took = Clock::now() - start;
  double rate = static_cast<double>(state.iterations()) * kBurst / took.count();
  state.counters["datagrams_per_second"] = rate;
  std::vector<double> samples;
  for (int i = 0; i < kLatencySamples; ++i) {
    auto sent = Clock::now();
    sender.send(n++);
    if (!readAll(1)) {
      state.SkipWithError("a delivery did not arrive");
      return 0;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
  }
  state.counters["p99_latency_us"] = p99(samples);
  return rate;
}

void BM_RawRecvmmsgFanOut(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RawFanOut raw(count);
  Sender sender(raw.port);
  rawRates[count] = measure(state, sender, [&](int k) {
    for (auto& l : raw.lines)
      if (!l->read(k))
        return false;
    return true;
  });
}

// With `stalled`, one more subscriber is stopped before the rounds and never reads.
void serverRun(benchmark::State& state, bool stalled) {
  const int count = static_cast<int>(state.range(0));
  auto& it = installation();
  if (!it.ok) {
    state.SkipWithError("suite-install failed");
    return;
  }
  Subscribers subs;
  if (!subs.start(count + (stalled ? 1 : 0))) {
    state.SkipWithError("a subscriber did not start");
    return;
  }
  if (stalled)
    subs.children.back()->kill(SIGSTOP);
  Sender sender(it.port);
  double rate = measure(state, sender, [&](int k) {
    for (int i = 0; i < count; ++i)
      if (!subs.read(static_cast<std::size_t>(i), k))
        return false;
    return true;
  });
  if (stalled) {
    subs.children.back()->kill(SIGKILL);
    if (double plain = serverRates[count]; plain > 0)
      state.counters["ratio_to_unstalled"] = rate / plain;
  } else {
    serverRates[count] = rate;
    if (double raw = rawRates[count]; raw > 0)
      state.counters["ratio_to_raw"] = rate / raw;
  }
}

void BM_ErrorStatusServerFanOut(benchmark::State& state) {
  serverRun(state, false);
}
void BM_ErrorStatusServerFanOutOneStalled(benchmark::State& state) {
  serverRun(state, true);
}

std::map<int, double> routerRates;  // per subscriber count: changes per second to all
double plainIntake = 0;             // reports per second of the plain recvmmsg loop
// Reports sent per round to the router status server (102 changes to each subscriber), well
// below the bound of unanswered calls, and to the plain loop that its intake is compared with.
constexpr int kReportsPerRound = 2;

// A plain loop taking the reports with recvmmsg in a process of its own, printing a line per
// report taken; timed in the router status server's rhythm: rounds of kReportsPerRound reports,
// each round ended once both are taken (against the server's rounds, ended once their changes
// reached the subscriber), so that lock-step is compared with lock-step, not with a burst.
void BM_PlainRecvmmsgIntake(benchmark::State& state) {
  int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(udp, reinterpret_cast<sockaddr*>(&a), &len);
  int out[2];
  ::pipe(out);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    char buffers[kBurst][2048];
    iovec iov[kBurst];
    mmsghdr msgs[kBurst]{};
    for (int i = 0; i < kBurst; ++i) {
      iov[i] = {buffers[i], sizeof buffers[i]};
      msgs[i].msg_hdr.msg_iov = &iov[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
    }
    std::string lines;
    for (;;) {
      int got = ::recvmmsg(udp, msgs, kBurst, MSG_WAITFORONE, nullptr);
      if (got <= 0)
        ::_exit(0);
      lines.assign(static_cast<std::size_t>(got), '\n');
      if (::write(out[1], lines.data(), lines.size()) <= 0)
        ::_exit(0);
    }
  }
  ::close(out[1]);
  ::close(udp);
  Lines lines(out[0]);
  ReportSender sender(ntohs(a.sin_port));
  int n = 0;
  auto start = Clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kReportsPerRound; ++i) sender.send(n++);
    if (!lines.read(kReportsPerRound)) {
      state.SkipWithError("the plain loop stopped");
      break;
    }
  }
  std::chrono::duration<double> took = Clock::now() - start;
  plainIntake = static_cast<double>(state.iterations()) * kReportsPerRound / took.count();
  state.counters["reports_per_second"] = plainIntake;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

void routerRun(benchmark::State& state, bool stalled) {
  const int count = static_cast<int>(state.range(0));
  auto& it = installation();
  if (!it.ok) {
    state.SkipWithError("the installation failed");
    return;
  }
  Subscribers subs;
  if (!subs.start(count + (stalled ? 1 : 0), "router")) {
    state.SkipWithError("a subscriber did not start");
    return;
  }
  if (stalled)
    subs.children.back()->kill(SIGSTOP);
  ReportSender sender(it.port);
  int n = 0;
  auto readAll = [&](int reports) {
    for (int i = 0; i < count; ++i)
      if (!subs.read(static_cast<std::size_t>(i), reports * ReportSender::kEntries))
        return false;
    return true;
  };
  auto start = Clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kReportsPerRound; ++i) sender.send(n++);
    if (!readAll(kReportsPerRound)) {
      state.SkipWithError("a delivery did not arrive");
      return;
    }
  }
  std::chrono::duration<double> took = Clock::now() - start;
  const double reports = static_cast<double>(state.iterations()) * kReportsPerRound / took.count();
  const double changes = reports * ReportSender::kEntries;
  state.counters["changes_per_second"] = changes;
  std::vector<double> samples;
  for (int i = 0; i < kLatencySamples / 4; ++i) {
    auto sent = Clock::now();
    sender.send(n++);
    if (!readAll(1)) {
      state.SkipWithError("a delivery did not arrive");
      return;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
  }
  state.counters["p99_latency_us"] = p99(samples);
  if (stalled) {
    subs.children.back()->kill(SIGKILL);
    if (double plain = routerRates[count]; plain > 0)
      state.counters["ratio_to_unstalled"] = changes / plain;
    return;
  }
  routerRates[count] = changes;
  if (double raw = rawRates[count]; raw > 0)
    state.counters["D_ratio_to_raw"] = changes / raw;
  if (count == 1 && plainIntake > 0) {
    state.counters["reports_per_second"] = reports;
    state.counters["S_ratio_to_plain_intake"] = reports / plainIntake;
  }
}

void BM_RouterStatusServerFanOut(benchmark::State& state) {
  routerRun(state, false);
}
void BM_RouterStatusServerFanOutOneStalled(benchmark::State& state) {
  routerRun(state, true);
}

// The status table at its largest size, against filling a plain array of as many entries.
void BM_PlainStatusArray(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<suite::matrixstatus::RouterStatusEntry> plain(4096u * 96u);
    benchmark::DoNotOptimize(plain.data());
  }
}
void BM_StatusTableBuild(benchmark::State& state) {
  for (auto _ : state) {
    suite::matrixstatus::StatusTable table(4096, 4096, 96, 1);
    benchmark::DoNotOptimize(&table.at(4095, 95));
  }
}

// The subscriber counts of the fan-out cases; a smoke run takes the first alone.
void SubscriberCounts(benchmark::internal::Benchmark* b) {
  bench::Sizes(b, {1, 4, 16, 64});
}

}  // namespace

BENCHMARK(BM_PlainRecvmmsgIntake)->UseRealTime();
BENCHMARK(BM_RawRecvmmsgFanOut)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_ErrorStatusServerFanOut)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_ErrorStatusServerFanOutOneStalled)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_RouterStatusServerFanOut)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_RouterStatusServerFanOutOneStalled)->Arg(16)->UseRealTime();
BENCHMARK(BM_PlainStatusArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusTableBuild)->Unit(benchmark::kMillisecond);
