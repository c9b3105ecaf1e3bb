#include "platform/com/ServerLoop.h"

#include <cstdlib>
#include <vector>

#include "platform/com/Log.h"
#include "platform/com/LoopInbox.h"

namespace platform::com {

namespace {

ServerLoop* theLoop = nullptr;

class LogErrors : public kj::TaskSet::ErrorHandler {
 public:
  void taskFailed(kj::Exception&& e) override { logLine(std::string("task failed: ") + e.getDescription().cStr()); }
};
LogErrors logErrors;

}  // namespace

struct ServerLoop::Inbox {
  explicit Inbox(kj::UnixEventPort& port) : inbox(port), running(inbox.run().eagerlyEvaluate(nullptr)) {}
  detail::LoopInbox inbox;
  kj::Promise<void> running;
};

ServerLoop::ServerLoop(kj::AsyncIoContext& io, ComSettings settings)
    : io_(io),
      settings_(std::move(settings)),
      inbox_(kj::heap<Inbox>(io.unixEventPort)),
      tasks_(kj::heap<kj::TaskSet>(logErrors)) {
  theLoop = this;
}

ServerLoop::~ServerLoop() {
  theLoop = nullptr;
}

ServerLoop& ServerLoop::current() {
  if (!theLoop)
    std::abort();
  return *theLoop;
}

bool ServerLoop::exists() {
  return theLoop != nullptr;
}

void ServerLoop::post(std::function<void()> work) {
  inbox_->inbox.post(std::move(work));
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
