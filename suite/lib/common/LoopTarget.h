#pragma once
// A status server's control-network socket on its loop: the socket announces datagrams
// of its filter, the notifications are handed to the server's loop (those that arrive
// together in one task), which takes each packet and calls the clients. Component calls, datagram handlers and timers thus never run at
// the same time.

#include <kj/async-unix.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/server/ServerLoop.h"
#include "suite/lib/CorvaneSocket/CorvaneSocket.h"
#include "suite/lib/CorvaneSocket/notify/NotificationTarget.h"

namespace suite::common {

class LoopTarget final : public suite::socket::NotificationTarget {
 public:
  // `handle(count, id)` runs on `loop` for every notification, in the order they were posted.
  LoopTarget(platform::com::ServerLoop& loop, std::function<void(std::uintptr_t count, std::intptr_t id)> handle);
  // On the loop: notifications still waiting are handled no more.
  ~LoopTarget() override;

  // Queues the notification; only the first of those that wait together wakes the loop, which
  // then handles them all in one task: a burst of datagrams costs one hand-over, not one each.
  void Post(unsigned, std::uintptr_t wParam, std::intptr_t lParam) noexcept override;
  // The same for a run of them, queued under one lock.
  void PostRun(unsigned, std::uintptr_t firstWParam, std::size_t count, std::intptr_t lParam) noexcept override;
  // Inside a handler: how many notifications handled in the same task wait behind this one
  // (0 elsewhere). A handler that calls its clients may leave its calls to go with theirs.
  static std::size_t Behind();

 private:
  struct Waiting;
  // Queues `count` notifications (wParam counting up from `firstWParam`); the first of a batch wakes the loop.
  void Queue(std::uintptr_t firstWParam, std::size_t count, std::intptr_t lParam);
  platform::com::ServerLoop& loop_;
  std::shared_ptr<Waiting> waiting_;  // shared with the task that handles them
};

// A socket's datagrams read on the loop itself (SocketThread::ReceiveOnCaller): the loop
// watches the socket and takes what arrives, and its filters' notifications are handled in a
// later turn by their LoopTarget; the socket's own thread only sends and joins groups. A burst
// thus wakes one thread, not the socket's and then the loop's. Made once the socket's filters
// are registered; goes before the socket.
class LoopReceiver {
 public:
  LoopReceiver(platform::com::ServerLoop& loop, suite::socket::SocketThread& socket);
  ~LoopReceiver();
  LoopReceiver(const LoopReceiver&) = delete;
  LoopReceiver& operator=(const LoopReceiver&) = delete;

 private:
  kj::Promise<void> take();
  suite::socket::SocketThread& socket_;
  kj::UnixEventPort::FdObserver observer_;
  kj::Promise<void> reading_ = nullptr;
};

// The socket on the installation's communication port with one filter, joined to one
// group, read on the loop (LoopReceiver). Lives on the server's loop.
struct LoopSocket {
  std::unique_ptr<LoopTarget> target;
  std::unique_ptr<suite::socket::CorvaneSocket> socket;
  std::unique_ptr<LoopReceiver> receiver;
  int filterId = -1;

  // Opens the socket, registers the filter under `message` and joins `group`; `handle(id)`
  // runs on the current loop for each notification. Throws the failure's text and leaves
  // nothing open when any step fails.
  void Open(const std::string& message, const suite::socket::FilterSpec& spec, std::uint16_t group,
            std::function<void(std::intptr_t id)> handle);
  void Close();
  explicit operator bool() const { return socket != nullptr; }
};

}  // namespace suite::common
