#include "platform/com/server/ServerLoop.h"

#include <cstdlib>
#include <vector>

#include "platform/com/common/ClassTable.h"
#include "platform/com/common/Log.h"
#include "platform/com/transport/LoopInbox.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/registry/SettingsStore.h"

namespace platform::com {

namespace {

ServerLoop* theLoop = nullptr;

class LogLoopErrors : public kj::TaskSet::ErrorHandler {
 public:
  void taskFailed(kj::Exception&& e) override { logLine(std::string("task failed: ") + e.getDescription().cStr()); }
};
LogLoopErrors logErrors;

}  // namespace

struct ServerLoop::Inbox {
  explicit Inbox(kj::UnixEventPort& port)
      : reactor(reactorOf(port)), inbox(*reactor), running(inbox.run().eagerlyEvaluate(nullptr)) {}
  kj::Own<Reactor> reactor;
  detail::LoopInbox inbox;
  kj::Promise<void> running;
};

ServerLoop::ServerLoop(kj::AsyncIoContext& io, ComSettings settings)
    : io_(io),
      settings_(std::move(settings)),
      inbox_(kj::heap<Inbox>(io.unixEventPort)),
      tasks_(kj::heap<kj::TaskSet>(logErrors)) {
  theLoop = this;
  mailbox_->loop_ = this;
}

ServerLoop::~ServerLoop() {
  theLoop = nullptr;
  // A post under way ends before the inbox goes; those after it find no loop.
  std::lock_guard lock(mailbox_->mutex_);
  mailbox_->loop_ = nullptr;
}

namespace {

// How long a server waits before it tries accept again once its descriptors ran out.
constexpr auto kAcceptPause = 100 * kj::MILLISECONDS;

kj::Promise<void> acceptFrom(ServerLoop& loop, kj::ConnectionReceiver& receiver,
                             std::shared_ptr<std::function<void(kj::AuthenticatedStream)>> admit, bool failing) {
  // accept is tried at once, and its failure may be thrown rather than promised.
  return kj::evalNow([&receiver] { return receiver.acceptAuthenticated(); })
      .then(
          [&loop, &receiver, admit, failing](kj::AuthenticatedStream s) {
            if (failing)
              logLine("accepting connections again");
            // A connection that cannot be admitted (its peer gone before it was looked at, say)
            // is dropped alone: the connections after it are still accepted.
            KJ_IF_MAYBE (e, kj::runCatchingExceptions([&] { (*admit)(kj::mv(s)); })) {
              logLine(std::string("dropped a connection that could not be admitted (") + e->getDescription().cStr() +
                      ")");
            }
            // The next accept waits for the loop's next look at its descriptors and timers, which
            // comes once its queue has run dry, the work held for the end of a turn (the answers
            // its connections send) included. Accept answers at once while clients wait: clients
            // that connect again as soon as they are closed would otherwise keep every other
            // connection of the loop unserved for as long as they went on.
            return loop.timer().afterDelay(0 * kj::NANOSECONDS).then([&loop, &receiver, admit] {
              return acceptFrom(loop, receiver, admit, false);
            });
          },
          [&loop, &receiver, admit, failing](kj::Exception&& e) -> kj::Promise<void> {
            // Out of descriptors (EMFILE, ENFILE) or another failure of the moment: the listening
            // socket stays, and so do the clients queued on it.
            if (!failing)
              logLine(std::string("cannot accept a connection (") + e.getDescription().cStr() +
                      "): the clients wait, and accept is tried again shortly");
            return loop.timer().afterDelay(kAcceptPause).then([&loop, &receiver, admit] {
              return acceptFrom(loop, receiver, admit, true);
            });
          });
}

}  // namespace

kj::Promise<void> ServerLoop::acceptEach(kj::ConnectionReceiver& receiver,
                                         std::function<void(kj::AuthenticatedStream)> admit) {
  return acceptFrom(*this, receiver, std::make_shared<std::function<void(kj::AuthenticatedStream)>>(std::move(admit)),
                    false);
}

ServerLoop& ServerLoop::current() {
  if (!theLoop)
    std::abort();
  return *theLoop;
}

platform::registry::SettingsStore& ServerLoop::store() {
  if (!store_)
    store_ = std::make_unique<platform::registry::SettingsStore>();
  return *store_;
}

ClassTableCache& ServerLoop::classes() {
  if (!classes_)
    classes_ = std::make_unique<ClassTableCache>(store());
  return *classes_;
}

bool ServerLoop::exists() {
  return theLoop != nullptr;
}

void ServerLoop::post(std::function<void()> work) {
  inbox_->inbox.post(std::move(work));
}

void ServerLoop::Mailbox::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (loop_) {
    loop_->post(std::move(work));
    return;
  }
  // Kept where the leak checker sees it reachable: the loop that would have run it is gone.
  static auto* const unrun = new std::vector<std::function<void()>>;
  static auto* const unrunMutex = new std::mutex;
  std::lock_guard keep(*unrunMutex);
  unrun->push_back(std::move(work));
}

void ServerLoop::disconnected(std::uint64_t connection) {
  std::vector<Component*> hit;
  for (auto* c : components_)
    if (c->connection() == connection)
      hit.push_back(c);
  for (auto* c : hit)
    if (components_.count(c))
      c->onDisconnect();
}

std::uint64_t ServerLoop::addIdleTask(std::function<bool()> step) {
  auto id = nextIdleId_++;
  idleTasks_.emplace(id, std::move(step));
  scheduleIdle();
  return id;
}

void ServerLoop::removeIdleTask(std::uint64_t id) {
  idleTasks_.erase(id);
}

void ServerLoop::scheduleIdle() {
  if (idleScheduled_ || idleTasks_.empty())
    return;
  idleScheduled_ = true;
  // The loop looks at its sockets only when nothing is queued, and a step always queues the
  // next: so when the queue has run dry, first take in what the sockets and the inbox hold
  // (their events go before the step), then step.
  tasks_->add(kj::evalLast([this] {
    io_.unixEventPort.poll();
    return kj::evalLast([this] {
      idleScheduled_ = false;
      runIdleStep();
      scheduleIdle();
    });
  }));
}

void ServerLoop::runIdleStep() {
  if (idleTasks_.empty())
    return;
  auto it = idleTasks_.upper_bound(lastIdleRun_);
  if (it == idleTasks_.end())
    it = idleTasks_.begin();
  const auto id = it->first;
  lastIdleRun_ = id;
  // A copy: the step may remove its own task.
  auto step = it->second;
  bool again = false;
  try {
    again = step();
  } catch (const std::exception& e) {
    logLine(std::string("an idle task failed and ends: ") + e.what());
  }
  if (!again)
    idleTasks_.erase(id);
  // What the step wrote leaves now: the next step is queued before the end of the turn, where
  // the writes would wait for the whole job.
  sendGatheredWrites(io_.unixEventPort);
}

void ServerLoop::removed(Component* c) {
  components_.erase(c);
  if (components_.empty() && onPossiblyIdle) {
    // Decided on the loop after the release has finished.
    tasks_->add(kj::evalLater([this] {
      if (onPossiblyIdle)
        onPossiblyIdle();
    }));
  }
}

Component::Component() {
  if (ServerLoop::exists())
    ServerLoop::current().added(this);
}

Component::~Component() {
  if (ServerLoop::exists())
    ServerLoop::current().removed(this);
}

}  // namespace platform::com
