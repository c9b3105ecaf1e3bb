// A small server for the tests of the component layer: echo, failures with a text,
// subscriptions and their notifications, a call back during a call, and a sleep.
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/com/server/NotificationList.h"
#include "platform/com/server/Server.h"
#include "platform/com/test/TestIds.h"
#include "platform/com/test/test.capnp.h"

namespace platform::com::test {
namespace {

// The notifications fire sends in one idle turn.
constexpr std::uint64_t kFireBurst = 16;

// Set (to anything) in the server's environment, it stops the clock its subscribers' silence is
// measured by: a silent subscriber is then dropped at the ceiling alone, however slowly the
// machine runs the calls.
constexpr const char* kStoppedClockVariable = "CORVANE_COMTEST_STOPPED_CLOCK";

NotificationList<ITestEvents>& subscribers() {
  // Made on the server's loop at first use; it lasts as long as the process.
  static auto* list = [] {
    auto* made =
        new NotificationList<ITestEvents>(ServerLoop::current().settings().outstandingCallLimit, "test subscriber");
    if (const char* stopped = std::getenv(kStoppedClockVariable); stopped && *stopped)
      made->setClock([at = NotificationList<ITestEvents>::Clock::now()] { return at; });
    return made;
  }();
  return *list;
}

class TestComponent final : public ComponentOf<ITest> {
 public:
  ~TestComponent() override { subscribers().MarkOwnerDead(this); }
  void onDisconnect() override { subscribers().MarkOwnerDead(this); }

  kj::Promise<void> echo(EchoContext context) override {
    auto results = context.getResults();
    results.setText(context.getParams().getText());
    setStatus(results.initStatus(), S_OK);
    return kj::READY_NOW;
  }
  kj::Promise<void> fail(FailContext context) override {
    setStatus(context.getResults().initStatus(), E_FAIL, context.getParams().getText().cStr());
    return kj::READY_NOW;
  }
  kj::Promise<void> advise(AdviseContext context) override {
    auto results = context.getResults();
    results.setCookie(subscribers().add(context.getParams().getSink(), this));
    setStatus(results.initStatus(), S_OK);
    return kj::READY_NOW;
  }
  kj::Promise<void> unadvise(UnadviseContext context) override {
    bool found = subscribers().MarkDead(context.getParams().getCookie(), this);
    setStatus(context.getResults().initStatus(), found ? S_OK : E_INVALIDARG, "no such subscription");
    return kj::READY_NOW;
  }
  kj::Promise<void> fire(FireContext context) override {
    // A burst of notifications per idle turn of the loop (as a server sends when several
    // changes come together), so that other calls, a stop and a close request are heard
    // during a long run; a close request ends the run early. The count is the whole range of
    // its field: the counter is wider, so the last one ends the run.
    struct Run {
      std::uint64_t count;
      std::uint64_t next = 1;
      kj::Own<kj::PromiseFulfiller<bool>> done;  // true: all sent; false: a close request
    };
    auto paf = kj::newPromiseAndFulfiller<bool>();
    auto run = std::make_shared<Run>(Run{context.getParams().getCount(), 1, kj::mv(paf.fulfiller)});
    auto& loop = ServerLoop::current();
    auto id = loop.addIdleTask([run, &loop] {
      if (!run->done->isWaiting())
        return false;
      if (loop.closeRequested()) {
        run->done->fulfill(false);
        return false;
      }
      if (run->next > run->count) {
        run->done->fulfill(true);
        return false;
      }
      for (auto last = std::min(run->count, run->next + kFireBurst - 1); run->next <= last; ++run->next)
        subscribers().fanOut([n = static_cast<std::uint32_t>(run->next)](ITestEvents::Client& sink) {
          auto req = sink.notifyRequest();
          req.setN(n);
          return req.send();
        });
      return true;
    });
    // A call given up by its client (its connection gone) sends no more.
    return paf.promise.attach(kj::defer([&loop, id] { loop.removeIdleTask(id); }))
        .then([context, run](bool all) mutable {
          setStatus(context.getResults().initStatus(), all ? S_OK : E_ABORT,
                    "stopped after " + std::to_string(run->next - 1) + " of " + std::to_string(run->count) +
                        ": the server was asked to close");
        });
  }
  kj::Promise<void> subscriberCount(SubscriberCountContext context) override {
    auto results = context.getResults();
    results.setCount(static_cast<std::uint32_t>(subscribers().liveCount()));
    setStatus(results.initStatus(), S_OK);
    return kj::READY_NOW;
  }
  kj::Promise<void> sleep(SleepContext context) override {
    return ServerLoop::current()
        .timer()
        .afterDelay(context.getParams().getMilliseconds() * kj::MILLISECONDS)
        .then([context]() mutable { setStatus(context.getResults().initStatus(), S_OK); });
  }
  kj::Promise<void> callBack(CallBackContext context) override {
    auto params = context.getParams();
    return callSink(params.getSink(), 1, params.getCount()).then([context]() mutable {
      setStatus(context.getResults().initStatus(), S_OK);
    });
  }
  kj::Promise<void> raise(RaiseContext context) override {
    throw std::runtime_error(context.getParams().getText().cStr());
  }
  kj::Promise<void> processId(ProcessIdContext context) override {
    auto results = context.getResults();
    results.setPid(::getpid());
    setStatus(results.initStatus(), S_OK);
    return kj::READY_NOW;
  }

  kj::Promise<void> unanswered(UnansweredContext context) override {
    std::uint64_t n = 0;
    subscribers().forEachLive([&](const auto& entry) { n += entry.outstanding; });
    auto results = context.getResults();
    results.setCount(n);
    setStatus(results.initStatus(), S_OK);
    return kj::READY_NOW;
  }

  kj::Promise<void> heapInUse(HeapInUseContext context) override {
    auto results = context.getResults();
    results.setBytes(::mallinfo2().uordblks);
    setStatus(results.initStatus(), S_OK);
    return kj::READY_NOW;
  }

 private:
  // Calls the sink with n, waits for its answer, then the next.
  static kj::Promise<void> callSink(ITestEvents::Client sink, std::uint32_t n, std::uint32_t last) {
    if (n > last)
      return kj::READY_NOW;
    auto req = sink.notifyRequest();
    req.setN(n);
    return req.send().then([sink, n, last](auto&&) mutable { return callSink(sink, n + 1, last); });
  }
};

}  // namespace
}  // namespace platform::com::test

int main(int argc, char** argv) {
  using namespace platform::com;
  ServerDescription description{
      "Corvane Test Server",
      {factoryEntry<test::TestComponent>(
          {test::kTestClsid, "Corvane Test Server", test::kTestProgId, test::kTestVersionIndependentProgId, {}, false},
          [] { return kj::heap<test::TestComponent>(); })},
      standardCommandLine,
      {}};
  // With CORVANE_TEST_ASYNC_CREATE set, the class is made through createAsync and completes on
  // a later turn of the loop, as the suite's servers make their classes.
  if (std::getenv("CORVANE_TEST_ASYNC_CREATE")) {
    auto& entry = description.classes.front();
    entry.createAsync = [create = entry.create](std::uint64_t iid) {
      return kj::evalLater([create, iid] { return create(iid); });
    };
  }
  return ServerMain(argc, argv, description);
}
