// A router status server standing in for the real one in the log server's benchmark: the
// first AdviseAll gets router status notifications fired as fast as the subscriber answers
// them, 32 unanswered at most, `CORVANE_BENCH_NOTIFICATIONS` of them (10,000 by default).
// When the last is answered, "COUNT SECONDS" (from the first send to the last answer) is
// written to stand-in.txt in the installation root.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/com/server/Server.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/registry/InstallationRoot.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/routerstat.capnp.h"

namespace {

using namespace platform::com;
using suite::schema::IRouterNotify;
using suite::schema::IRouterStatus;
using Clock = std::chrono::steady_clock;

constexpr int kWindow = 32;

class Pump : public std::enable_shared_from_this<Pump> {
 public:
  Pump(IRouterNotify::Client sink, long total) : sink_(kj::mv(sink)), total_(total) {}
  void start() {
    started_ = Clock::now();
    for (int i = 0; i < kWindow; ++i) next();
  }

 private:
  void next() {
    if (sent_ == total_)
      return;
    const long n = sent_++;
    auto r = sink_.onStatusChangeRequest();
    r.setCookie(1);
    r.setOutput(static_cast<std::uint16_t>(n % 5));
    r.setLevel(static_cast<std::uint16_t>(n / 5 % 3));
    r.setInput(static_cast<std::uint16_t>(1 + n % 2));
    r.setFlags(1);
    r.setPanel(static_cast<std::uint16_t>(n));
    r.setTimeStamp(130'388'000'000'000'000ULL + static_cast<std::uint64_t>(n) * 10'000);
    ServerLoop::current().tasks().add(r.send().ignoreResult().then([self = shared_from_this()] { self->answered(); }));
  }
  void answered() {
    if (++answered_ < total_) {
      next();
      return;
    }
    const std::chrono::duration<double> took = Clock::now() - started_;
    const auto folder = platform::registry::installationRoot();
    {
      std::ofstream out(folder / "stand-in.txt.tmp");
      out << total_ << " " << took.count() << "\n";
    }
    std::filesystem::rename(folder / "stand-in.txt.tmp", folder / "stand-in.txt");
  }

  IRouterNotify::Client sink_;
  long total_, sent_ = 0, answered_ = 0;
  Clock::time_point started_;
};

class StandIn final : public ComponentOf<IRouterStatus> {
 public:
  kj::Promise<void> adviseAll(AdviseAllContext context) override {
    auto results = context.getResults();
    results.setCookie(1);
    setStatus(results.initStatus(), S_OK);
    if (!pumped_) {
      pumped_ = true;
      const char* count = std::getenv("CORVANE_BENCH_NOTIFICATIONS");
      auto pump = std::make_shared<Pump>(context.getParams().getNotifyIface().castAs<IRouterNotify>(),
                                         count ? std::atol(count) : 10'000);
      ServerLoop::current().tasks().add(kj::evalLater([pump] { pump->start(); }));
    }
    return kj::READY_NOW;
  }
  kj::Promise<void> unadviseAll(UnadviseAllContext context) override {
    setStatus(context.getResults().initStatus(), S_OK);
    return kj::READY_NOW;
  }

 private:
  bool pumped_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ServerDescription description{"Corvane Router Status Stand-In",
                                {factoryEntry<StandIn>({suite::ids::kRouterStatusServer.capitals(),
                                                        "Corvane Router Status Server",
                                                        "Corvane.Router.Status.Server.1",
                                                        "Corvane.Router.Status.Server",
                                                        {},
                                                        false},
                                                       [] { return kj::heap<StandIn>(); })},
                                standardCommandLine,
                                "{6A0F3D21-5B7C-4E1A-9C2D-7E4B8F105A93}"};
  return ServerMain(argc, argv, description);
}
