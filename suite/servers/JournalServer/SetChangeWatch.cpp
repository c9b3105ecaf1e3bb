// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/JournalServer/SetChangeWatch.h"

#include <optional>

#include "platform/com/common/Log.h"
#include "platform/com/server/Server.h"
#include "platform/com/server/ServerLoop.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/CommandDeckClient.h"
#include "suite/servers/JournalServer/LogState.h"

namespace suite::journal {

using namespace platform::com;
using platform::com::schema::Unknown;
using suite::schema::ICommandDeckNotify;

namespace {

constexpr const char* kControlCenterClass = ids::kControlCenterServer.capitals();
constexpr const char* kWatchDescription = "Log Server";

}  // namespace

struct SetChangeWatch::State {
  bool ended = false;
  links::CommandDeckClient deck{kControlCenterClass};
  std::int32_t cookie = -1;

  void Ready() {
    if (ended || !deck.Created() || cookie == -1)
      return;
    ServerLoop::current().tasks().add(deck.ReadyForConfigChange(cookie).ignoreResult().catch_([](kj::Exception&& e) {
      logLine(std::string("could not tell the control center the log is ready for the set change: ") +
              e.getDescription().cStr());
    }));
  }
};

namespace {

// The control center's calls: a set change's start and end reach the log state as the log
// component's own callbacks do; the rest is answered and ignored.
class SetChangeSink final : public ICommandDeckNotify::Server {
 public:
  explicit SetChangeSink(std::weak_ptr<SetChangeWatch::State> state) : state_(std::move(state)) {}

  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    const auto iid = c.getParams().getIid();
    const bool ok = iid == capnp::typeId<Unknown>() || iid == capnp::typeId<ICommandDeckNotify>();
    setStatus(c.getResults().initStatus(), ok ? S_OK : E_NOINTERFACE, ok ? "" : "no such interface");
    return kj::READY_NOW;
  }
  kj::Promise<void> configChangeStarted(ConfigChangeStartedContext) override {
    ServerLoop::current().post([state = state_] {
      auto live = state.lock();
      if (!live || live->ended)
        return;
      LogState::Get().ConfigChangeStarted();
      live->Ready();
    });
    return kj::READY_NOW;
  }
  kj::Promise<void> configChangeCompleted(ConfigChangeCompletedContext) override {
    ServerLoop::current().post([state = state_] {
      auto live = state.lock();
      if (live && !live->ended)
        LogState::Get().ConfigChangeCompleted();
    });
    return kj::READY_NOW;
  }
  kj::Promise<void> selectSetComplete(SelectSetCompleteContext) override { return kj::READY_NOW; }
  kj::Promise<void> restoreSetComplete(RestoreSetCompleteContext) override { return kj::READY_NOW; }
  kj::Promise<void> allClientsReady(AllClientsReadyContext) override { return kj::READY_NOW; }
  kj::Promise<void> clientTimedOut(ClientTimedOutContext) override { return kj::READY_NOW; }

 private:
  std::weak_ptr<SetChangeWatch::State> state_;
};

}  // namespace

kj::Promise<void> SetChangeWatch::Start() {
  if (state_ || !ServerLoop::exists())
    return kj::READY_NOW;
  auto state = std::make_shared<State>();
  state_ = state;
  return state->deck.Create()
      .then([state](links::Creation made) -> kj::Promise<void> {
        if (state->ended) {
          state->deck.Reset();
          return kj::READY_NOW;
        }
        if (!made.Succeeded()) {
          logLine("the log does not follow set changes: the control center cannot be reached: " + made.errorText);
          return kj::READY_NOW;
        }
        return state->deck
            .StartNotify(capnp::Capability::Client(kj::heap<SetChangeSink>(state)).castAs<Unknown>(), kWatchDescription)
            .then([state](auto&& response) {
              if (response.getStatus().getCode() < 0) {
                logLine("the log does not follow set changes: the control center refused its subscription");
                return;
              }
              state->cookie = response.getCookie();
              if (state->ended) {
                // Stopped while the subscription was under way: it ends now.
                ServerLoop::current().tasks().add(
                    state->deck.StopNotify(state->cookie).ignoreResult().catch_([](kj::Exception&&) {}));
              }
            });
      })
      .catch_([](kj::Exception&& e) {
        logLine(std::string("the log does not follow set changes: ") + e.getDescription().cStr());
      });
}

void SetChangeWatch::Stop() {
  if (!state_)
    return;
  auto state = std::move(state_);
  state->ended = true;
  if (state->deck.Created() && state->cookie != -1 && ServerLoop::exists()) {
    ServerLoop::current().tasks().add(
        state->deck.StopNotify(state->cookie).ignoreResult().then([state] {}).catch_([](kj::Exception&&) {}));
  }
}

}  // namespace suite::journal
