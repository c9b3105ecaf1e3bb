// The router status control's events during a full status sweep: reports that change every
// output on every level of the sample facility's active set (5 outputs x 3 levels), sent to
// the router status server's port. Reported: (C) MatrixStatusCtl events per second on a
// headless form's loop, and (B) the same server's notifications per second to a bare
// IRouterNotify client of this process (a sink that counts), in the same run; the ratio C/B.
// The server's own lines go to its log in the installation root made for the run.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "bench/routerSweeps.h"
#include "bench/smoke.h"
#include "bench/suiteInstallation.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/lane/Sink.h"
#include "platform/com/server/Server.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/schema/routerstat.capnp.h"
#include "tests/com/Child.h"

namespace {

using cvbench::kLevels;
using cvbench::kOutputs;
constexpr int kSweeps = 8;  // reports per round: 120 changes, below the bound of unanswered calls
double baselineRate = 0;

using cvbench::installation;

// A bare client's notify object: counts the notifications.
class CountingSink final : public suite::schema::IRouterNotify::Server {
 public:
  CountingSink(std::atomic<long>& count, std::mutex& m, std::condition_variable& cv)
      : count_(count), mutex_(m), changed_(cv) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    const auto iid = c.getParams().getIid();
    const bool ok =
        iid == capnp::typeId<platform::com::schema::Unknown>() || iid == capnp::typeId<suite::schema::IRouterNotify>();
    platform::com::setStatus(c.getResults().initStatus(), ok ? platform::com::S_OK : platform::com::E_NOINTERFACE);
    return platform::com::SinkDone();
  }
  kj::Promise<void> onStatusChange(OnStatusChangeContext) override {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
    return platform::com::SinkDone();
  }

 private:
  std::atomic<long>& count_;
  std::mutex& mutex_;
  std::condition_variable& changed_;
};

// (B) a bare IRouterNotify client of the same server.
void BM_BareNotifyClient(benchmark::State& state) {
  if (!installation().ok) {
    state.SkipWithError("installation failed");
    return;
  }
  auto status = platform::com::CreateInstance<suite::schema::IRouterStatus>("Corvane.Router.Status.Server");
  std::atomic<long> count{0};
  std::mutex mutex;
  std::condition_variable changed;
  std::int32_t cookie = 0;
  status.call(
      [&](auto& c) {
        auto r = c.adviseAllRequest();
        r.setNotifyIface(capnp::Capability::Client(kj::heap<CountingSink>(count, mutex, changed))
                             .castAs<platform::com::schema::Unknown>());
        return r;
      },
      [&](auto& r) { cookie = r.getCookie(); });
  int generation = 0;
  long events = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const long target = count + kSweeps * kOutputs * kLevels;
    cvbench::sendSweeps(kSweeps, generation, 2);
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return count >= target; })) {
      state.SkipWithError("notifications lost");
      break;
    }
    events = count;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  baselineRate = events / seconds;
  state.counters["notifications/s"] = baselineRate;
  status.call([&](auto& c) {
    auto r = c.unadviseAllRequest();
    r.setCookie(cookie);
    return r;
  });
}

// (C) the router status control's events on a headless form's loop.
void BM_MatrixStatusCtlEvents(benchmark::State& state) {
  const double rate = cvbench::matrixStatusCtlRate(state, kSweeps, 2);
  if (rate > 0 && baselineRate > 0)
    state.counters["ratio_to_bare_client"] = rate / baselineRate;
}

BENCHMARK(BM_BareNotifyClient)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(2.0));
BENCHMARK(BM_MatrixStatusCtlEvents)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinTime(2.0));

}  // namespace
