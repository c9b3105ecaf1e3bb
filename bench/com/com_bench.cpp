// Calls and notifications of the component layer over the local socket, each as a ratio
// to the plain way of moving the same bytes measured in the same run:
// - round trips of a 64-byte call, against a ping-pong of 64 bytes over a Unix socket
//   with a child process;
// - notifications to 1, 4, 16 and 64 subscriber processes, against writing the same
//   lines to as many plain Unix sockets read by `cat` processes.
// Every delivery is confirmed by reading the line each subscriber prints.
// For information: round trips of the same call to another PC's activator over TLS on
// the loopback (a second installation root on this machine plays the other PC).
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/com/ComPtr.h"
#include "platform/com/ComSettings.h"
#include "platform/com/test/TestIds.h"
#include "platform/com/test/test.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "tests/com/Child.h"

namespace {

using namespace platform::com;
using platform::com::test::ITest;
using platform::com::testing::Child;

constexpr int kNotificationsPerRound = 64;
const std::string kPayload(64, 'x');
double plainRoundTrips = 0;                // per second, measured first
std::map<int, double> plainNotifications;  // per subscriber count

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

std::filesystem::path built(const char* relative) {
  return std::filesystem::canonical("/proc/self/exe").parent_path() / "../.." / relative;
}

// A temporary installation root with the test server registered, for the whole run.
struct Installation {
  Installation() {
    char templ[] = "/tmp/cvbench.XXXXXX";
    root = ::mkdtemp(templ);
    ::setenv("CORVANE_ROOT", root.c_str(), 1);
    platform::sys::Process::start(built("platform/com/test/comtestserver"), {"-RegServer"}).wait();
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
  // One exchange before the clock starts: the child's first turn on a processor is its
  // start, not a round trip (on a busy machine it can take longer than the whole run).
  roundTrip();
  Rate rate;
  for (auto _ : state) {
    if (!roundTrip())
      break;
  }
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  plainRoundTrips = rate.report(state, "round_trips_per_second", static_cast<double>(state.iterations()));
}

void BM_ComCallRoundTrip(benchmark::State& state) {
  auto& test = installation().server();
  Rate rate;
  for (auto _ : state) {
    std::size_t size = 0;
    test.call(
        [](auto& c) {
          auto req = c.echoRequest();
          req.setText(kPayload);
          return req.send();
        },
        [&](auto& r) { size = r.getText().size(); });
    benchmark::DoNotOptimize(size);
  }
  double r = rate.report(state, "round_trips_per_second", static_cast<double>(state.iterations()));
  if (plainRoundTrips > 0)
    state.counters["ratio_to_plain"] = r / plainRoundTrips;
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
  plainNotifications[static_cast<int>(state.range(0))] =
      rate.report(state, "notifications_per_second",
                  static_cast<double>(state.iterations() * kNotificationsPerRound * state.range(0)));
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
    test.call([](auto& c) {
      auto req = c.fireRequest();
      req.setCount(kNotificationsPerRound);
      return req.send();
    });
    readRound(children);
  }
  double r = rate.report(state, "notifications_per_second",
                         static_cast<double>(state.iterations() * kNotificationsPerRound * state.range(0)));
  if (double plain = plainNotifications[static_cast<int>(state.range(0))]; plain > 0)
    state.counters["ratio_to_plain"] = r / plain;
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
      return req.send();
    });
  }
  rate.report(state, "round_trips_per_second", static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_PlainUnixSocketPingPong)->UseRealTime();
BENCHMARK(BM_ComCallRoundTrip)->UseRealTime();
BENCHMARK(BM_PlainSocketsToSubscribers)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseRealTime();
BENCHMARK(BM_ComNotificationsToSubscribers)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseRealTime();
BENCHMARK(BM_ComCallRoundTripOverTls)->UseRealTime();
