// Calls and notifications of the component layer over the local socket, each as a ratio
// to the plain way of moving the same bytes measured in the same run:
// - round trips of a 64-byte call, against a ping-pong of 64 bytes over a Unix socket
//   with a child process, and against the same call made with the RPC library's own client
//   and server over a Unix socket (the reference: what the library costs by itself);
// - notifications to 1, 4, 16 and 64 subscriber processes, against the same work done plainly:
//   a server process that, asked by a byte on a Unix socket, writes the same lines to as many
//   pipes read by `cat` processes, a subscriber's lines of a round in one write as the layer
//   batches them, and answers once all are written; and against the same
//   notifications sent by a server of the RPC library's own to subscribers of its own. For
//   information, the lines written by the benchmark itself straight to the `cat` processes
//   (no server to ask: one hop less), as ratio_to_direct_writes.
// Every delivery is confirmed by reading the line each subscriber prints.
// For information: round trips of the same call to another PC's activator over TLS on
// the loopback (a second installation root on this machine plays the other PC).
#include <benchmark/benchmark.h>
#include <capnp/rpc-twoparty.h>
#include <fcntl.h>
#include <kj/async-io.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "bench/turnLines.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/test/TestIds.h"
#include "platform/com/test/test.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "tests/com/Child.h"

namespace {

using namespace platform::com;
using platform::com::test::ITest;
using platform::com::test::ITestEvents;
using platform::com::testing::Child;

constexpr int kNotificationsPerRound = 64;
constexpr int kMostSubscribers = 64;  // the largest case's subscriber processes
const std::string kPayload(64, 'x');
double plainRoundTrips = 0;                 // per second, measured first
double libraryRoundTrips = 0;               // per second, the RPC library's own, measured second
std::map<int, double> directNotifications;  // per subscriber count: the benchmark writes them
std::map<int, double> plainNotifications;   // per subscriber count: a plain server writes them
std::map<int, double> libraryNotifications;

// Sets `name` to the rate of `items` over the loop's time and gives that rate.
class Rate {
 public:
  Rate() : start_(std::chrono::steady_clock::now()) {}
  double report(benchmark::State& state, const char* name, double items) {
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
    double rate = took.count() > 0 ? items / took.count() : 0;
    state.counters[name] = rate;
    return rate;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Runs `round` once before the clock starts (a child's first turn on a processor is its start,
// not a round: on a busy machine it can take longer than the whole run), then once an
// iteration until one fails; the rate is of the iterations.
template <typename Round>
Rate timedRounds(benchmark::State& state, Round& round) {
  round();
  Rate rate;
  for (auto _ : state) {
    if (!round())
      break;
  }
  return rate;
}

std::filesystem::path built(const char* relative) {
  return std::filesystem::canonical("/proc/self/exe").parent_path() / "../.." / relative;
}

// A temporary installation root with the test server registered, for the whole run. The server
// takes as many connections as the largest case holds at once: its subscribers, those of the
// case before whose ends it may not have read yet, and the benchmark's own. At its default limit
// a full server gives a new subscriber the place of the benchmark's connection once that has been
// quiet a while (while the subscribers start), and the round's notifications were never asked for.
struct Installation {
  Installation() {
    char templ[] = "/tmp/cvbench.XXXXXX";
    root = ::mkdtemp(templ);
    ::setenv("CORVANE_ROOT", root.c_str(), 1);
    platform::sys::Process::start(built("platform/com/test/comtestserver"), {"-RegServer"}).wait();
    platform::registry::SettingsStore(root).setNumber(platform::registry::Hive::LocalMachine, ComSettings::kKey,
                                                      "Connection Limit", 2 * kMostSubscribers + 1);
  }
  ~Installation() {
    test.Release();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  ComPtr<ITest>& server() {
    if (!test)
      test = CreateInstance<ITest>(platform::com::test::kTestProgId);
    return test;
  }
  std::filesystem::path root;
  ComPtr<ITest> test;
};

Installation& installation() {
  static Installation it;
  return it;
}

void BM_PlainUnixSocketPingPong(benchmark::State& state) {
  int fds[2];
  ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    char buffer[64];
    for (;;) {
      std::size_t got = 0;
      while (got < sizeof buffer) {
        auto n = ::read(fds[1], buffer + got, sizeof buffer - got);
        if (n <= 0)
          ::_exit(0);
        got += static_cast<std::size_t>(n);
      }
      if (::write(fds[1], buffer, sizeof buffer) != sizeof buffer)
        ::_exit(0);
    }
  }
  ::close(fds[1]);
  char buffer[64];
  auto roundTrip = [&] {
    if (::write(fds[0], kPayload.data(), 64) != 64)
      return false;
    std::size_t got = 0;
    while (got < sizeof buffer) {
      auto n = ::read(fds[0], buffer + got, sizeof buffer - got);
      if (n <= 0)
        return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  Rate rate = timedRounds(state, roundTrip);
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  plainRoundTrips = rate.report(state, "round_trips_per_second", static_cast<double>(state.iterations()));
}

// The test interface's echo, as the RPC library's own server answers it.
class LibraryEcho final : public ITest::Server {
 protected:
  kj::Promise<void> echo(EchoContext context) override {
    auto results = context.getResults();
    results.setText(context.getParams().getText());
    results.initStatus().setCode(0);
    return kj::READY_NOW;
  }
};

// The same echo call through the RPC library's own two-party client and server, a child
// process, over a Unix socket pair: no component layer in between.
void BM_LibraryRpcCallRoundTrip(benchmark::State& state) {
  int fds[2];
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    {
      auto io = kj::setupAsyncIo();
      auto stream = io.lowLevelProvider->wrapSocketFd(fds[1], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
      capnp::TwoPartyVatNetwork network(*stream, capnp::rpc::twoparty::Side::SERVER);
      auto rpc = capnp::makeRpcServer(network, kj::heap<LibraryEcho>());
      network.onDisconnect().wait(io.waitScope);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  {
    auto io = kj::setupAsyncIo();
    auto stream = io.lowLevelProvider->wrapSocketFd(fds[0], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
    capnp::TwoPartyClient client(*stream);
    auto test = client.bootstrap().castAs<ITest>();
    auto roundTrip = [&] {
      auto req = test.echoRequest();
      req.setText(kPayload);
      auto response = req.send().wait(io.waitScope);
      return response.getText().size();
    };
    roundTrip();  // as for the plain ping-pong: the child's start is not a round trip
    Rate rate;
    for (auto _ : state) benchmark::DoNotOptimize(roundTrip());
    libraryRoundTrips = rate.report(state, "round_trips_per_second", static_cast<double>(state.iterations()));
    if (plainRoundTrips > 0)
      state.counters["ratio_to_plain"] = libraryRoundTrips / plainRoundTrips;
  }
  ::waitpid(child, nullptr, 0);
}

void BM_ComCallRoundTrip(benchmark::State& state) {
  auto& test = installation().server();
  Rate rate;
  for (auto _ : state) {
    std::size_t size = 0;
    HRESULT hr = test.call(
        [](auto& c) {
          auto req = c.echoRequest();
          req.setText(kPayload);
          return req;
        },
        [&](auto& r) { size = r.getText().size(); });
    if (FAILED(hr)) {
      state.SkipWithError(("echo failed: " + test.GetErrorInfo().value_or(hresultHex(hr))).c_str());
      break;
    }
    benchmark::DoNotOptimize(size);
  }
  double r = rate.report(state, "round_trips_per_second", static_cast<double>(state.iterations()));
  if (plainRoundTrips > 0)
    state.counters["ratio_to_plain"] = r / plainRoundTrips;
  if (libraryRoundTrips > 0)
    state.counters["ratio_to_library"] = r / libraryRoundTrips;
}

// Reads one round's lines from every child.
void readRound(std::vector<std::unique_ptr<Child>>& children) {
  for (auto& c : children)
    for (int i = 0; i < kNotificationsPerRound; ++i) c->readLine();
}

void BM_PlainSocketsToSubscribers(benchmark::State& state) {
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < state.range(0); ++i)
    children.push_back(std::make_unique<Child>("/bin/cat", std::vector<std::string>{}, true));
  Rate rate;
  for (auto _ : state) {
    for (int n = 1; n <= kNotificationsPerRound; ++n) {
      auto line = std::to_string(n) + "\n";
      for (auto& c : children) c->write(line.data(), line.size());
    }
    readRound(children);
  }
  directNotifications[static_cast<int>(state.range(0))] =
      rate.report(state, "notifications_per_second",
                  static_cast<double>(state.iterations() * kNotificationsPerRound * state.range(0)));
}

// Starts a child process that runs `body` and ends.
template <typename Body>
pid_t forkChild(Body&& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  return pid;
}

// The plain server: a child process that, for each byte the benchmark sends on a Unix socket,
// writes the round's lines to every subscriber's pipe and answers a byte. It batches as the
// component layer does: the layer sends what a turn of its loop wrote to a connection in one
// send, and its subscriber prints the lines of a turn in one write; so the plain server writes
// a subscriber's lines of the round in one write (a write a line made 64 times the writes,
// against which the ratios said nothing of the layer).
void BM_PlainServerToSubscribers(benchmark::State& state) {
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < state.range(0); ++i)
    children.push_back(std::make_unique<Child>("/bin/cat", std::vector<std::string>{}, true));
  int fds[2];
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
  std::vector<int> sinks;
  for (auto& c : children) sinks.push_back(c->input());
  pid_t server = forkChild([&] {
    ::close(fds[0]);
    char asked;
    while (::read(fds[1], &asked, 1) == 1) {
      std::string lines;
      for (int n = 1; n <= kNotificationsPerRound; ++n) lines += std::to_string(n) + "\n";
      for (int fd : sinks)
        if (::write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
          return;
      if (::write(fds[1], &asked, 1) != 1)
        return;
    }
  });
  ::close(fds[1]);
  auto round = [&] {
    char asked = 'x';
    if (::write(fds[0], &asked, 1) != 1 || ::read(fds[0], &asked, 1) != 1)
      return false;
    readRound(children);
    return true;
  };
  Rate rate = timedRounds(state, round);
  ::close(fds[0]);
  ::waitpid(server, nullptr, 0);
  plainNotifications[static_cast<int>(state.range(0))] =
      rate.report(state, "notifications_per_second",
                  static_cast<double>(state.iterations() * kNotificationsPerRound * state.range(0)));
}

// The lines one child process writes to a pipe, read whole.
class Lines {
 public:
  explicit Lines(int fd) : fd_(fd) {}
  ~Lines() { ::close(fd_); }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;
  bool readLine() {
    for (;;) {
      if (auto nl = buffer_.find('\n', at_); nl != std::string::npos) {
        at_ = nl + 1;
        if (at_ == buffer_.size())
          buffer_.clear(), at_ = 0;
        return true;
      }
      char chunk[4096];
      auto n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0)
        return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  std::string buffer_;
  std::size_t at_ = 0;
};

// The test interface's subscriptions and notifications, as a server of the RPC library's own
// serves them: fire sends every notification to every sink at once and answers.
class LibrarySubscriptions final : public ITest::Server {
 public:
  explicit LibrarySubscriptions(std::vector<ITestEvents::Client>& sinks) : sinks_(sinks), calls_(errors_) {}

 protected:
  kj::Promise<void> advise(AdviseContext context) override {
    sinks_.push_back(context.getParams().getSink());
    auto results = context.getResults();
    results.setCookie(static_cast<std::uint32_t>(sinks_.size()));
    results.initStatus().setCode(0);
    return kj::READY_NOW;
  }
  kj::Promise<void> fire(FireContext context) override {
    for (std::uint32_t n = 1; n <= context.getParams().getCount(); ++n)
      for (auto& sink : sinks_) {
        auto req = sink.notifyRequest();
        req.setN(n);
        calls_.add(req.send().ignoreResult());
      }
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }

 private:
  struct Errors : kj::TaskSet::ErrorHandler {
    void taskFailed(kj::Exception&&) override {}
  };
  std::vector<ITestEvents::Client>& sinks_;
  Errors errors_;
  kj::TaskSet calls_;
};

// A subscriber of the library's own: prints each notification's number on `out`, the lines
// of a loop turn in one write.
class LibrarySink final : public ITestEvents::Server {
 public:
  explicit LibrarySink(int out) : lines_(out) {}

 protected:
  kj::Promise<void> notify(NotifyContext context) override {
    lines_.open() += std::to_string(context.getParams().getN()) + "\n";
    return kj::READY_NOW;
  }

 private:
  bench::TurnLines lines_;
};

void BM_LibraryNotificationsToSubscribers(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<pid_t> children;
  // One socket pair to the server for the benchmark and one for each subscriber; each child
  // keeps only its own ends.
  std::vector<std::array<int, 2>> pairs(static_cast<std::size_t>(count) + 1);
  for (auto& p : pairs) ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, p.data());
  children.push_back(forkChild([&] {
    for (auto& p : pairs) ::close(p[0]);
    auto io = kj::setupAsyncIo();
    std::vector<ITestEvents::Client> sinks;
    struct Link {
      kj::Own<kj::AsyncIoStream> stream;
      kj::Own<capnp::TwoPartyVatNetwork> network;
      kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;
    };
    std::vector<Link> links;
    for (auto& p : pairs) {
      Link link;
      link.stream = io.lowLevelProvider->wrapSocketFd(p[1], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
      link.network = kj::heap<capnp::TwoPartyVatNetwork>(*link.stream, capnp::rpc::twoparty::Side::SERVER);
      link.rpc = kj::heap(capnp::makeRpcServer(*link.network, kj::heap<LibrarySubscriptions>(sinks)));
      links.push_back(kj::mv(link));
    }
    links.front().network->onDisconnect().wait(io.waitScope);
  }));
  for (auto& p : pairs) ::close(p[1]);
  std::vector<std::unique_ptr<Lines>> lines;
  for (int i = 1; i <= count; ++i) {
    int out[2];
    ::pipe2(out, O_CLOEXEC);
    children.push_back(forkChild([&] {
      ::close(out[0]);
      // The ends the benchmark still holds: its own and those of the subscribers to come.
      ::close(pairs[0][0]);
      for (std::size_t j = static_cast<std::size_t>(i) + 1; j < pairs.size(); ++j) ::close(pairs[j][0]);
      auto io = kj::setupAsyncIo();
      auto stream = io.lowLevelProvider->wrapSocketFd(pairs[i][0], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
      capnp::TwoPartyClient client(*stream);
      auto test = client.bootstrap().castAs<ITest>();
      auto req = test.adviseRequest();
      req.setSink(kj::heap<LibrarySink>(out[1]));
      req.send().wait(io.waitScope);
      if (::write(out[1], "ready\n", 6) != 6)
        return;
      kj::NEVER_DONE.wait(io.waitScope);
    }));
    ::close(out[1]);
    ::close(pairs[i][0]);
    lines.push_back(std::make_unique<Lines>(out[0]));
    lines.back()->readLine();  // "ready"
  }
  {
    auto io = kj::setupAsyncIo();
    auto stream = io.lowLevelProvider->wrapSocketFd(pairs[0][0], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
    capnp::TwoPartyClient client(*stream);
    auto test = client.bootstrap().castAs<ITest>();
    Rate rate;
    for (auto _ : state) {
      auto req = test.fireRequest();
      req.setCount(kNotificationsPerRound);
      req.send().wait(io.waitScope);
      for (auto& l : lines)
        for (int n = 0; n < kNotificationsPerRound; ++n) l->readLine();
    }
    double r = rate.report(state, "notifications_per_second",
                           static_cast<double>(state.iterations() * kNotificationsPerRound * count));
    libraryNotifications[count] = r;
    if (double plain = plainNotifications[count]; plain > 0)
      state.counters["ratio_to_plain"] = r / plain;
  }
  for (auto pid : children) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

void BM_ComNotificationsToSubscribers(benchmark::State& state) {
  auto& test = installation().server();
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < state.range(0); ++i) {
    children.push_back(
        std::make_unique<Child>(built("platform/com/test/comtestclient"),
                                std::vector<std::string>{"subscribe", platform::com::test::kTestProgId}));
    children.back()->readLine();  // "ready"
  }
  Rate rate;
  for (auto _ : state) {
    // A fire that failed sends nothing: the round's lines would never come.
    HRESULT hr = test.call([](auto& c) {
      auto req = c.fireRequest();
      req.setCount(kNotificationsPerRound);
      return req;
    });
    if (FAILED(hr)) {
      state.SkipWithError(("fire failed: " + test.GetErrorInfo().value_or(hresultHex(hr))).c_str());
      break;
    }
    readRound(children);
  }
  double r = rate.report(state, "notifications_per_second",
                         static_cast<double>(state.iterations() * kNotificationsPerRound * state.range(0)));
  if (double plain = plainNotifications[static_cast<int>(state.range(0))]; plain > 0)
    state.counters["ratio_to_plain"] = r / plain;
  if (double library = libraryNotifications[static_cast<int>(state.range(0))]; library > 0)
    state.counters["ratio_to_library"] = r / library;
  if (double direct = directNotifications[static_cast<int>(state.range(0))]; direct > 0)
    state.counters["ratio_to_direct_writes"] = r / direct;
}

std::filesystem::path tlsFile(const char* name) {
  const char* source = std::getenv("CORVANE_SOURCE_DIR");
  auto dir = source ? std::filesystem::path(source) : built("..");
  return dir / "platform/com/test/tls" / name;
}

// The remote settings of the PC at `root`, on `port`, with the test PC certificate.
void configureRemote(const std::filesystem::path& root, std::uint16_t port) {
  using platform::registry::Hive;
  platform::registry::SettingsStore store(root);
  auto key = root / "pc.key";
  std::filesystem::copy_file(tlsFile("pc.key"), key, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(key, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Remote Access", 1);
  store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Port", port);
  store.setText(Hive::LocalMachine, ComSettings::kKey, "CA File", tlsFile("ca.pem").string());
  store.setText(Hive::LocalMachine, ComSettings::kKey, "Key File", key.string());
  store.setText(Hive::LocalMachine, ComSettings::kKey, "Certificate File", tlsFile("pc.pem").string());
}

void BM_ComCallRoundTripOverTls(benchmark::State& state) {
  auto& here = installation();
  auto other = here.root / "pc2";
  std::filesystem::create_directories(other);
  const std::uint16_t port = 17340;
  ::setenv("CORVANE_ROOT", other.c_str(), 1);
  platform::sys::Process::start(built("platform/com/test/comtestserver"), {"-RegServer"}).wait();
  configureRemote(other, port);
  Child activator(built("platform/com/activator/corvane-activator"), {"--listen", "127.0.0.1"}, false, true);
  ::setenv("CORVANE_ROOT", here.root.c_str(), 1);
  if (!activator.readLine()) {
    state.SkipWithError("the activator did not start");
    return;
  }
  configureRemote(here.root, port);
  auto test = CreateInstance<ITest>(platform::com::test::kTestProgId, std::string("localhost"));
  Rate rate;
  for (auto _ : state) {
    test.call([](auto& c) {
      auto req = c.echoRequest();
      req.setText(kPayload);
      return req;
    });
  }
  rate.report(state, "round_trips_per_second", static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_PlainUnixSocketPingPong)->UseRealTime();
BENCHMARK(BM_LibraryRpcCallRoundTrip)->UseRealTime();
BENCHMARK(BM_ComCallRoundTrip)->UseRealTime();
BENCHMARK(BM_PlainSocketsToSubscribers)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseRealTime();
BENCHMARK(BM_PlainServerToSubscribers)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseRealTime();
BENCHMARK(BM_LibraryNotificationsToSubscribers)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseRealTime();
BENCHMARK(BM_ComNotificationsToSubscribers)->Arg(1)->Arg(4)->Arg(16)->Arg(kMostSubscribers)->UseRealTime();
BENCHMARK(BM_ComCallRoundTripOverTls)->UseRealTime();
