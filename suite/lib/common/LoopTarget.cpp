#include "suite/lib/common/LoopTarget.h"

#include <mutex>

#include "suite/lib/CorvaneSocket/SocketErrorLog.h"

namespace suite::common {

namespace {
// The notifications of the batch being handled on this thread that wait behind the one handled.
thread_local std::size_t behind = 0;
}  // namespace

std::size_t LoopTarget::Behind() {
  return behind;
}

// The notifications posted and not yet handled, and whether the target still lives.
struct LoopTarget::Waiting {
  std::function<void(std::uintptr_t, std::intptr_t)> handle;
  bool alive = true;  // on the loop only
  std::mutex lock;
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> posted;  // guarded by lock

  // On the loop: handles what was posted until now.
  void Run() {
    // The batch is taken into the vector the last batch was handled in, and `posted` goes on in
    // the one before: neither grows again from nothing each burst.
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> batch = std::move(spare);
    batch.clear();
    {
      std::lock_guard guard(lock);
      batch.swap(posted);
    }
    const std::size_t outer = behind;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (!alive)
        break;
      behind = batch.size() - 1 - i;
      handle(batch[i].first, batch[i].second);
    }
    behind = outer;
    batch.clear();
    spare = std::move(batch);
  }
  std::vector<std::pair<std::uintptr_t, std::intptr_t>> spare;  // on the loop only
};

LoopTarget::LoopTarget(platform::com::ServerLoop& loop, std::function<void(std::uintptr_t, std::intptr_t)> handle)
    : loop_(loop), waiting_(std::make_shared<Waiting>()) {
  waiting_->handle = std::move(handle);
}

LoopTarget::~LoopTarget() {
  waiting_->alive = false;
}

void LoopTarget::Post(unsigned, std::uintptr_t wParam, std::intptr_t lParam) noexcept {
  try {
    Queue(wParam, 1, lParam);
  } catch (...) {
  }
}

void LoopTarget::PostRun(unsigned, std::uintptr_t firstWParam, std::size_t count, std::intptr_t lParam) noexcept {
  try {
    Queue(firstWParam, count, lParam);
  } catch (...) {
  }
}

void LoopTarget::Queue(std::uintptr_t firstWParam, std::size_t count, std::intptr_t lParam) {
  if (count == 0)
    return;
  bool first = false;
  {
    std::lock_guard guard(waiting_->lock);
    first = waiting_->posted.empty();
    for (std::size_t i = 0; i < count; ++i) waiting_->posted.emplace_back(firstWParam + i, lParam);
  }
  // Those behind the first are handled by its task, which takes the batch when it runs: in a
  // later turn where the loop itself read the datagram (LoopReceiver), without a wake.
  if (first) {
    if (loop_.onLoopThread())
      loop_.tasks().add(kj::evalLater([waiting = waiting_] { waiting->Run(); }));
    else
      loop_.post([waiting = waiting_] { waiting->Run(); });
  }
}

LoopReceiver::LoopReceiver(platform::com::ServerLoop& loop, suite::socket::SocketThread& socket)
    : socket_(socket),
      observer_(loop.io().unixEventPort, socket.ReceiveDescriptor(), kj::UnixEventPort::FdObserver::OBSERVE_READ) {
  socket_.ReceiveOnCaller();
  // What came before the watch began gives no edge: it is taken first.
  reading_ = kj::evalLater([this] { return take(); }).eagerlyEvaluate([](kj::Exception&& e) {
    suite::socket::LogSocketError("the loop stopped reading the socket: " + std::string(e.getDescription().cStr()));
  });
}

LoopReceiver::~LoopReceiver() = default;

// Takes all that waits, then waits for the socket's next datagram; a pass that left more
// waiting lets the loop's other work have a turn first.
kj::Promise<void> LoopReceiver::take() {
  if (!socket_.ReceiveHere())
    return kj::evalLater([this] { return take(); });
  return observer_.whenBecomesReadable().then([this] { return take(); });
}

void LoopSocket::Open(const std::string& message, const suite::socket::FilterSpec& spec, std::uint16_t group,
                      std::function<void(std::intptr_t id)> handle) {
  try {
    target = std::make_unique<LoopTarget>(platform::com::ServerLoop::current(),
                                          [handle](std::uintptr_t, std::intptr_t id) { handle(id); });
    socket = std::make_unique<suite::socket::CorvaneSocket>(false, suite::socket::CorvaneSocket::kCommunicationPort);
    filterId = socket->AddFilteredNotify(target.get(), message, spec);
    socket->ListenFor(group);
    // The component is ready once its socket is in the group: a datagram sent for the group
    // just after it would be lost otherwise.
    socket->WaitForRequests();
    receiver = std::make_unique<LoopReceiver>(platform::com::ServerLoop::current(), *socket);
  } catch (...) {
    Close();
    throw;
  }
}

void LoopSocket::Close() {
  receiver.reset();
  socket.reset();
  target.reset();
  filterId = -1;
}

}  // namespace suite::common
