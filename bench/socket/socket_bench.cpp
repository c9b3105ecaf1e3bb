// Datagrams per second from a sender on the loopback to a suite server's client:
// through the socket thread, its receive queue and a filter, announced to the client
// and taken by it (CorvaneSocket), as a ratio of the same hand-off written plainly (a receiving
// thread with recvmmsg, the same filter test, a locked queue of copies and a notification per
// datagram) on the same loopback in the same run. Each runs five times; the aggregates print
// the median, mean, standard deviation and coefficient of variation (the run-to-run spread)
// of the rates and of the ratio. Traffic stays on 127.0.0.1.
#include "suite/lib/CorvaneSocket/CorvaneSocket.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace suite::socket;

constexpr int kBatch = 64;  // datagrams in flight at once: well inside the receive buffers
constexpr std::size_t kDatagramSize = 100;
std::vector<double> baselineRates;  // datagrams per second of each run of the plain loop

// The median of the baseline's runs; 0 before any.
double baselineRate() {
  if (baselineRates.empty())
    return 0;
  std::vector<double> rates = baselineRates;
  std::nth_element(rates.begin(), rates.begin() + static_cast<long>(rates.size() / 2), rates.end());
  return rates[rates.size() / 2];
}

// Sends one batch of router-status datagrams to 127.0.0.1:port.
class Sender {
 public:
  explicit Sender(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    datagram_.fill(0);
    datagram_[10] = 0x80;  // a status report,
    datagram_[12] = 50;    // kind '2'
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < kBatch; ++i) {
      iov_[i] = {datagram_.data(), datagram_.size()};
      messages_[i].msg_hdr = {};
      messages_[i].msg_hdr.msg_name = &to_;
      messages_[i].msg_hdr.msg_namelen = sizeof to_;
      messages_[i].msg_hdr.msg_iov = &iov_[i];
      messages_[i].msg_hdr.msg_iovlen = 1;
    }
  }
  ~Sender() { ::close(fd_); }
  void SendBatch() {
    for (int sent = 0; sent < kBatch;) {
      const int n = ::sendmmsg(fd_, messages_.data() + sent, static_cast<unsigned>(kBatch - sent), 0);
      if (n > 0)
        sent += n;
    }
  }

 private:
  int fd_;
  std::array<std::uint8_t, kDatagramSize> datagram_{};
  sockaddr_in to_{};
  std::array<iovec, kBatch> iov_{};
  std::array<mmsghdr, kBatch> messages_{};
};

// Counts what arrives and lets the benchmark thread wait for a total.
class Arrivals {
 public:
  void Add(long n) {
    std::lock_guard lock(mutex_);
    count_ += n;
    changed_.notify_one();
  }
  void WaitFor(long total) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return count_ >= total; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  long count_ = 0;
};

// The baseline: the same hand-off written plainly. A receiving thread takes the batches with
// recvmmsg into 1500-byte buffers set up once, keeps the router-status datagrams (the filter's
// test), queues a copy of each under a lock and announces each to the waiting thread, which
// takes them from the queue. Each repetition's rate is kept; the ratio below uses their median.
void BM_PlainThreadHandOff(benchmark::State& state) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
  socklen_t length = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  timeval tick{0, 50000};  // the receiving thread looks at its stop flag this often
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);

  std::mutex mutex;
  std::deque<std::vector<std::uint8_t>> queue;  // guarded by mutex
  Arrivals arrivals;
  std::atomic<bool> stop{false};
  std::thread receiver([&] {
    std::vector<std::array<std::uint8_t, 1500>> buffers(kBatch);
    std::array<iovec, kBatch> iov{};
    std::array<mmsghdr, kBatch> messages{};
    for (int i = 0; i < kBatch; ++i) {
      iov[i] = {buffers[i].data(), buffers[i].size()};
      messages[i].msg_hdr.msg_iov = &iov[i];
      messages[i].msg_hdr.msg_iovlen = 1;
    }
    while (!stop) {
      const int n = ::recvmmsg(fd, messages.data(), kBatch, MSG_WAITFORONE, nullptr);
      for (int i = 0; i < n; ++i) {
        const auto& b = buffers[i];
        const std::size_t size = messages[i].msg_len;
        if (size <= 12 || (b[10] & 0x80) == 0 || b[12] != 50)
          continue;
        {
          std::lock_guard lock(mutex);
          queue.emplace_back(b.begin(), b.begin() + static_cast<long>(size));
        }
        arrivals.Add(1);
      }
    }
  });
  Sender sender(ntohs(bound.sin_port));
  long expected = 0;
  long taken = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sender.SendBatch();
    expected += kBatch;
    arrivals.WaitFor(expected);
    for (;;) {
      std::vector<std::uint8_t> packet;
      {
        std::lock_guard lock(mutex);
        if (queue.empty())
          break;
        packet = std::move(queue.front());
        queue.pop_front();
      }
      benchmark::DoNotOptimize(packet.data());
      ++taken;
    }
  }
  baselineRates.push_back(taken / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  stop = true;
  receiver.join();
  ::close(fd);
  state.SetItemsProcessed(taken);
  state.counters["datagrams_per_second"] = benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kIsRate);
}

// Hands each filter notification to the waiting client, as a server's event loop would.
class ClientLoop : public NotificationTarget {
 public:
  void Post(unsigned, std::uintptr_t, std::intptr_t) noexcept override { arrivals.Add(1); }
  Arrivals arrivals;
};

void BM_CorvaneSocketFilterToClient(benchmark::State& state) {
  CorvaneSocket server(false, 0);
  server.SetFilterQueueLimit(4 * kBatch);
  ClientLoop client;
  const int filter = server.AddFilteredNotify(&client, "ROUTER_STATUS", {FILTER_FLAGS | FILTER_KIND, {}, 0x80, 50, 0});
  Sender sender(server.GetPort());
  long expected = 0;
  long taken = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sender.SendBatch();
    expected += kBatch;
    client.arrivals.WaitFor(expected);
    while (auto packet = server.GetFilteredPacket(filter)) {
      benchmark::DoNotOptimize(packet->GetData());
      ++taken;
    }
  }
  const double rate = taken / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetItemsProcessed(taken);
  state.counters["datagrams_per_second"] = benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kIsRate);
  // Throughput as a share of the plain hand-off (the median of its runs just before, in this process).
  if (baselineRate() > 0)
    state.counters["ratio_to_plain"] = rate / baselineRate();
}

}  // namespace

// Several repetitions of each, reported as their median, mean, deviation and spread.
BENCHMARK(BM_PlainThreadHandOff)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CorvaneSocketFilterToClient)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
