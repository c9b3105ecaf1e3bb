#include "suite/servers/ClockSyncServer/ClockSyncComponent.h"

#include <arpa/inet.h>

#include <ctime>
#include <memory>

#include "platform/com/common/Log.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/CorvaneSocket/CorvaneRegistry.h"
#include "suite/lib/CorvaneSocket/SocketThread.h"
#include "suite/lib/CorvaneSocket/messages/SynchronizeTimeMessage.h"
#include "suite/lib/installation/BoardTable.h"

namespace suite::clocksync {

using namespace platform::com;

namespace {

// What the process's sessions share; lives on the loop.
struct SyncState {
  int sessions = 0;
  std::unique_ptr<suite::socket::SocketThread> socket;
  kj::Canceler ticking;

  static SyncState& Get() {
    static auto* state = new SyncState;
    return *state;
  }
};

std::uint32_t Period() {
  platform::registry::SettingsStore store;
  const auto period =
      store.number(platform::registry::Hive::LocalMachine, kClockSyncKey, "Period").value_or(kDefaultPeriod);
  return period == 0 ? kDefaultPeriod : period;
}

// Sends the time to every board of the active set.
void SendTime(SyncState& s) {
  std::timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  const suite::socket::SynchronizeTimeMessage message(
      0, static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
      static_cast<std::uint16_t>(local.tm_sec), static_cast<std::uint16_t>(local.tm_mon + 1),
      static_cast<std::uint16_t>(local.tm_mday), static_cast<std::uint16_t>(local.tm_year % 100),
      static_cast<std::uint16_t>(now.tv_nsec / 1000000), 30);
  try {
    const auto port = suite::socket::CorvaneRegistry().GetCommunicationPort();
    platform::registry::SettingsStore store;
    suite::commanddeck::BoardTable boards;
    boards.Load(store);
    for (const auto& b : boards.Entries()) {
      in_addr a{};
      if (::inet_pton(AF_INET, b.address.c_str(), &a) == 1)
        s.socket->SendTo(ntohl(a.s_addr), port, message.GetBytes());
    }
  } catch (const std::exception& e) {
    logLine(std::string("clocksync: the time is not sent: ") + e.what());
  }
}

// Sends at once, then at each period on absolute deadlines, until cancelled.
kj::Promise<void> Tick(SyncState& s, kj::TimePoint next) {
  SendTime(s);
  next += Period() * kj::SECONDS;
  return ServerLoop::current().io().provider->getTimer().atTime(next).then([&s, next] { return Tick(s, next); });
}

}  // namespace

ClockSyncComponent::~ClockSyncComponent() {
  end();
}

void ClockSyncComponent::onDisconnect() {
  end();
}

void ClockSyncComponent::end() {
  if (!syncing_)
    return;
  syncing_ = false;
  auto& s = SyncState::Get();
  if (--s.sessions == 0) {
    s.ticking.cancel("no session");
    s.socket.reset();
    logLine("clocksync: stopped");
  }
}

kj::Promise<void> ClockSyncComponent::startSync(StartSyncContext context) {
  suite::common::Answer(context.getResults(), [&] {
    if (syncing_)
      return;
    auto& s = SyncState::Get();
    if (s.sessions == 0) {
      s.socket = std::make_unique<suite::socket::SocketThread>(0);
      auto& timer = ServerLoop::current().io().provider->getTimer();
      // The last session's end cancels the ticking; that is no failure.
      ServerLoop::current().tasks().add(s.ticking.wrap(Tick(s, timer.now())).catch_([](kj::Exception&&) {}));
      logLine("clocksync: sending the time every " + std::to_string(Period()) + " s");
    }
    ++s.sessions;
    syncing_ = true;
  });
  return kj::READY_NOW;
}

}  // namespace suite::clocksync
