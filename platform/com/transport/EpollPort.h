#pragma once
// The client side's event port over an epoll set of its own (EpollPort), which one thread after
// another may run and which a thread outside it may wait on.

#include <kj/async.h>
#include <kj/timer.h>

#include "platform/com/transport/Reactor.h"

namespace platform::com::detail {

// A kj event port over an epoll set of our own, so that the loop it serves can be run by one
// thread after another: whichever thread runs the loop waits on the set itself and takes in
// the events of every descriptor watched. A thread that does not run the loop can sleep until
// the set has something for it (waitOutside), then take the loop and run it.
// The timer's next event is kept on a timer descriptor in the set, so it wakes both kinds of
// waiting alike.
// Watches, the timer, wait() and poll() belong to the thread running the loop; taking and
// letting go of the loop are serialized by the owner; wake() and waitOutside() may be called
// from any thread.
class EpollPort final : public kj::EventPort, public Reactor {
 public:
  EpollPort();
  ~EpollPort() noexcept(false) override;
  EpollPort(const EpollPort&) = delete;
  EpollPort& operator=(const EpollPort&) = delete;

  bool wait() override;
  bool poll() override;
  // Takes in the events that wait, as poll() does; how many there were.
  int pollCount();
  static constexpr int kEventsAtOnce = 64;  // the most one poll takes in
  void wake() const override;

  kj::Own<FdWatch> watch(int fd, unsigned watching) override;
  kj::Timer& timer() override { return timer_; }

  // A thread takes the loop: the timer comes to the present and, with `quietOutside`,
  // waitOutside() no longer wakes for the set's events (the taker waits for them itself).
  void taken(bool quietOutside = true);
  // The thread lets the loop go: the timer descriptor is set to the timer's next event, and
  // waitOutside() wakes again, at once when events wait already. `tookInOutside`: the thread
  // that waits outside lets go, having polled the set since it took the loop.
  void released(bool tookInOutside = false);
  // Sleeps until the set has events while nobody holds the loop. A wake may be spurious.
  void waitOutside();

 private:
  // `count`, when given, is set to the number of events the wait gave.
  bool takeIn(int timeoutMs, int* count = nullptr);
  void quietOutside();
  void setTimerDescriptor();

  int set_ = -1;      // the set of watched descriptors
  int outside_ = -1;  // holds set_, edge-triggered; quiet while a taker sleeps on set_
  int wakeFd_ = -1;
  int timerFd_ = -1;
  kj::TimerImpl timer_;
  kj::Maybe<kj::TimePoint> timerSetFor_;
  bool watchingOutside_ = true;
  bool quietPending_ = false;  // the taker wants waitOutside() quiet once it sleeps on the set
};

}  // namespace platform::com::detail
