#pragma once
// An installation root of the test's own, made by scripts/suite-install with the suite's
// servers registered, and helpers to reach them: datagrams on the control network inside
// a network namespace of the test's own, sinks of the notify interfaces in this process.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/com/server/Server.h"
#include "platform/db/Database.h"
#include "platform/registry/RegFile.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/lib/failure/Failure.h"
#include "suite/schema/errstat.capnp.h"
#include "suite/schema/keypad.capnp.h"
#include "tests/com/ComFixture.h"

namespace suite::testing {

using namespace platform::com;
using namespace platform::com::testing;
using namespace std::chrono_literals;

inline constexpr std::uint16_t kPort = 7936;

inline std::filesystem::path sourceFile(const std::string& relative) {
  const char* dir = std::getenv("CORVANE_SOURCE_DIR");
  return std::filesystem::path(dir ? dir : ".") / relative;
}

// What a sink received: one line per call, in order.
struct Calls {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> lines;
  int sinksMade = 0, sinksLive = 0;  // the sinks writing here, made and not yet released

  void add(std::string line) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
    changed.notify_all();
  }
  // Waits until `n` lines came. False at once when every sink writing here was released before
  // (its server let go of it, or ended: no line can come any more), or when the hang guard ends
  // the wait.
  bool waitFor(std::size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kHangGuard, [&] { return lines.size() >= n || (sinksMade > 0 && sinksLive == 0); }) &&
           lines.size() >= n;
  }
  void sinkMade() {
    std::lock_guard lock(mutex);
    ++sinksMade;
    ++sinksLive;
  }
  void sinkReleased() {
    std::lock_guard lock(mutex);
    --sinksLive;
    changed.notify_all();
  }
  std::size_t size() {
    std::lock_guard lock(mutex);
    return lines.size();
  }
  std::string at(std::size_t i) {
    std::lock_guard lock(mutex);
    return i < lines.size() ? lines[i] : "";
  }
};

// A sink of interface I whose calls `record` turns into lines; it answers I and Unknown,
// or (with `answersOnly` set to Unknown) nothing more than Unknown.
template <typename I>
class Sink : public I::Server {
 public:
  Sink(std::shared_ptr<Calls> calls, bool answersNotify = true) : calls_(std::move(calls)), answers_(answersNotify) {
    calls_->sinkMade();
  }
  ~Sink() { calls_->sinkReleased(); }
  kj::Promise<void> queryInterface(typename platform::com::schema::Unknown::Server::QueryInterfaceContext c) override {
    auto iid = c.getParams().getIid();
    bool ok = iid == capnp::typeId<platform::com::schema::Unknown>() || (answers_ && iid == capnp::typeId<I>());
    platform::com::setStatus(c.getResults().initStatus(), ok ? S_OK : E_NOINTERFACE, ok ? "" : "no such interface");
    return kj::READY_NOW;
  }

 protected:
  std::shared_ptr<Calls> calls_;
  bool answers_;
};

class ErrSink final : public Sink<suite::schema::IErrNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> onErrorStatus(OnErrorStatusContext c) override {
    auto p = c.getParams();
    auto m = p.getMessage();
    calls_->add(std::to_string(p.getCookie()) + " " + std::to_string(p.getBoardNumber()) + " " +
                std::to_string(p.getErrorMask()) + " " + std::to_string(p.getMessageSize()) + " [" +
                std::string(reinterpret_cast<const char*>(m.begin()), m.size()) + "] " +
                std::to_string(p.getTimeOfReceipt()));
    return kj::READY_NOW;
  }
};

class KpdSink final : public Sink<suite::schema::IKpdNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> onStatus(OnStatusContext c) override {
    add("status", c.getParams());
    return kj::READY_NOW;
  }
  kj::Promise<void> onStatusOpto(OnStatusOptoContext c) override {
    add("opto", c.getParams());
    return kj::READY_NOW;
  }

 private:
  template <typename P>
  void add(const char* kind, P p) {
    std::string values;
    for (auto v : p.getValues()) values += std::to_string(v);
    calls_->add(std::string(kind) + " " + std::to_string(p.getCookie()) + " " + std::to_string(p.getAddress()) + " " +
                std::to_string(p.getCount()) + " " + values);
  }
};

class SuiteFixture : public ::testing::Test {
 protected:
  // With `network`, the test runs in a network namespace of its own (skipped where none
  // can be made); made before any component, so that the servers start inside it.
  void prepare(bool network) {
    if (network) {
      net_ = std::make_unique<suite::socket::testing::NetNamespace>();
      if (!net_->available())
        GTEST_SKIP() << net_->reason();
    }
    root_ = makeTestFolder("cvsuite");
    ::chmod(root_.c_str(), 0711);
    ::setenv("CORVANE_ROOT", root_.c_str(), 1);
    auto install = platform::sys::Process::start(
        "/bin/bash", {sourceFile("scripts/suite-install").string(), "--build", binary("").string(), root_.string()},
        {.outputFile = root_ / "install.log"});
    ASSERT_EQ(install.wait().code, 0) << readFile(root_ / "install.log");
    // A server started by a client ends when its last client goes. A client that connects in
    // the moment an idle server ends loses its connection, so the servers here stay a while:
    // each case then meets one server, whatever the load of the machine.
    setting("Idle Delay", 5000);
    // A client waits for the server it started until that server listens, however loaded the
    // machine: the start time-out here only ends the wait for a server that never comes.
    setting("Start Timeout", static_cast<std::uint32_t>(std::chrono::milliseconds(kHangGuard).count()));
  }
  // The sample facility compiled as the active set, and the registry entries that name it.
  void installSampleActiveSet() {
    auto p = platform::sys::Process::start(binary("RouterControl/tools/cfgbuild"),
                                           {"--compiled", sourceFile("examples/sample-facility/facility.txt").string(),
                                            (root_ / "active" / "COMPLETE.CFG").string()},
                                           {.outputFile = root_ / "cfgbuild.log"});
    ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
    platform::registry::SettingsStore store;
    platform::registry::RegFile::importText(store, readFile(sourceFile("tests/suite/data/sample-active-set.reg")));
  }
  void TearDown() override {
    if (root_.empty())
      return;
    if (HasFailure())
      for (auto& e : std::filesystem::directory_iterator(root_ / "run", ec_))
        if (e.path().extension() == ".log")
          std::cerr << e.path().filename() << ":\n" << readFile(e.path());
    killServers(root_);
    std::filesystem::remove_all(root_, ec_);
  }

  // The control center serves no BOOTP: the test starts its boards itself.
  static void bootpServingOff() {
    platform::registry::SettingsStore store;
    store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Bootp", "Server", "none");
  }
  static void setting(const char* name, std::uint32_t value) {
    platform::registry::SettingsStore store;
    store.setNumber(platform::registry::Hive::LocalMachine, ComSettings::kKey, name, value);
  }
  std::string serverLog(const char* appId) { return readFile(run::logPath(canonicalId(appId))); }
  // What `comtool ps` says of the installation's running servers (their clients, components
  // and subscriptions).
  std::string serverFigures() {
    auto ps =
        platform::sys::Process::start(binary("platform/com/tool/comtool"), {"ps"}, {.outputFile = root_ / "ps.txt"});
    ps.wait();
    return readFile(root_ / "ps.txt");
  }

  // Sends one datagram to a group (a logical address with bit 15) or to 127.0.0.1.
  static void send(const std::vector<std::uint8_t>& bytes, std::uint16_t group = 0) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPort);
    to.sin_addr.s_addr = htonl(group ? (0xE1000000u | (group & 0x7FFF)) : INADDR_LOOPBACK);
    EXPECT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }

  // Subscribes a sink made on the RPC thread; the cookie, or the failure's code.
  template <typename I, typename S, typename Req>
  static HRESULT advise(ComPtr<I>& object, std::shared_ptr<Calls> calls, std::int32_t* cookie, Req request,
                        bool answers = true) {
    return object.call(
        [&](auto& c) {
          auto req = request(c);
          req.setNotifyIface(
              capnp::Capability::Client(kj::heap<S>(calls, answers)).template castAs<platform::com::schema::Unknown>());
          return req;
        },
        [&](auto& r) { *cookie = r.getCookie(); });
  }

  std::filesystem::path root_;
  std::unique_ptr<suite::socket::testing::NetNamespace> net_;
  std::error_code ec_;
};

}  // namespace suite::testing
