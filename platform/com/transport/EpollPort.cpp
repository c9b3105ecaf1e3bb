#include "platform/com/transport/EpollPort.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <kj/debug.h>

namespace platform::com::detail {

namespace {

// Marks the port's own descriptors in the set; watches are marked by their address.
char wakeMark;
char timerMark;

kj::TimePoint clockNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return kj::origin<kj::TimePoint>() + ts.tv_sec * kj::SECONDS + ts.tv_nsec * kj::NANOSECONDS;
}

int checked(int result, const char* call) {
  if (result < 0)
    throw std::system_error(errno, std::generic_category(), call);
  return result;
}

void control(int set, int op, int fd, std::uint32_t events, void* mark) {
  epoll_event e{};
  e.events = events;
  e.data.ptr = mark;
  checked(::epoll_ctl(set, op, fd, &e), "epoll_ctl");
}

class EpollWatch final : public FdWatch {
 public:
  EpollWatch(int set, int fd, unsigned watching) : set_(set), fd_(fd) {
    std::uint32_t events = EPOLLET;
    if (watching & Reactor::kRead)
      events |= EPOLLIN | EPOLLRDHUP;
    if (watching & Reactor::kWrite)
      events |= EPOLLOUT;
    control(set, EPOLL_CTL_ADD, fd, events, this);
  }
  ~EpollWatch() noexcept(false) override { ::epoll_ctl(set_, EPOLL_CTL_DEL, fd_, nullptr); }

  kj::Promise<void> whenReadable() override { return wait(readable_); }
  kj::Promise<void> whenWritable() override { return wait(writable_); }
  kj::Promise<void> whenWriteDisconnected() override { return wait(hungUp_); }
  kj::Maybe<bool> atEndHint() override { return atEnd_; }
  bool armAtEachRead(TurnEvent& event) override {
    atEachRead_ = &event;
    return true;
  }

  void fire(std::uint32_t events) {
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
      atEnd_ = (events & (EPOLLRDHUP | EPOLLHUP)) != 0;
      if (atEachRead_ != nullptr)
        atEachRead_->now();
      fulfill(readable_);
    }
    if (events & (EPOLLOUT | EPOLLHUP | EPOLLERR))
      fulfill(writable_);
    if (events & (EPOLLHUP | EPOLLERR))
      fulfill(hungUp_);
  }

 private:
  using Waiter = kj::Maybe<kj::Own<kj::PromiseFulfiller<void>>>;
  static kj::Promise<void> wait(Waiter& waiter) {
    auto paf = kj::newPromiseAndFulfiller<void>();
    waiter = kj::mv(paf.fulfiller);
    return kj::mv(paf.promise);
  }
  static void fulfill(Waiter& waiter) {
    KJ_IF_MAYBE (w, waiter) {
      (*w)->fulfill();
      waiter = nullptr;
    }
  }

  int set_;
  int fd_;
  Waiter readable_;
  Waiter writable_;
  Waiter hungUp_;
  kj::Maybe<bool> atEnd_;
  TurnEvent* atEachRead_ = nullptr;
};

}  // namespace

EpollPort::EpollPort() : timer_(clockNow()) {
  set_ = checked(::epoll_create1(EPOLL_CLOEXEC), "epoll_create1");
  outside_ = checked(::epoll_create1(EPOLL_CLOEXEC), "epoll_create1");
  wakeFd_ = checked(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "eventfd");
  timerFd_ = checked(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC), "timerfd_create");
  control(set_, EPOLL_CTL_ADD, wakeFd_, EPOLLIN, &wakeMark);
  control(set_, EPOLL_CTL_ADD, timerFd_, EPOLLIN, &timerMark);
  control(outside_, EPOLL_CTL_ADD, set_, EPOLLIN | EPOLLET, nullptr);
}

EpollPort::~EpollPort() noexcept(false) {
  for (int fd : {outside_, set_, wakeFd_, timerFd_}) ::close(fd);
}

kj::Own<FdWatch> EpollPort::watch(int fd, unsigned watching) {
  return kj::heap<EpollWatch>(set_, fd, watching);
}

bool EpollPort::takeIn(int timeoutMs, int* count) {
  epoll_event events[kEventsAtOnce];
  int n = ::epoll_wait(set_, events, kEventsAtOnce, timeoutMs);
  if (count != nullptr)
    *count = n;
  bool woken = false;
  for (int i = 0; i < n; ++i) {
    void* mark = events[i].data.ptr;
    if (mark == &wakeMark) {
      std::uint64_t count;
      [[maybe_unused]] auto r = ::read(wakeFd_, &count, sizeof count);
      woken = true;
    } else if (mark == &timerMark) {
      std::uint64_t count;
      [[maybe_unused]] auto r = ::read(timerFd_, &count, sizeof count);
      timerSetFor_ = nullptr;
    } else {
      static_cast<EpollWatch*>(mark)->fire(events[i].events);
    }
  }
  timer_.advanceTo(clockNow());
  return woken;
}

bool EpollPort::wait() {
  setTimerDescriptor();
  quietOutside();
  return takeIn(-1);
}

void EpollPort::quietOutside() {
  if (quietPending_ && watchingOutside_) {
    control(outside_, EPOLL_CTL_MOD, set_, EPOLLET, nullptr);
    watchingOutside_ = false;
  }
  quietPending_ = false;
}

bool EpollPort::poll() {
  return takeIn(0);
}

int EpollPort::pollCount() {
  int n = 0;
  takeIn(0, &n);
  return n < 0 ? 0 : n;
}

void EpollPort::wake() const {
  std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
}

// The descriptor is set only for an event earlier than the one it is set for, and never called
// off: set for an earlier event, or for one called off meanwhile, it goes off then, once, for
// nothing, and is set for what is next at that point. A timer set and called off again and again
// (a connection's held frames at each burst) thus costs no call each time, only one wake at the
// time it was set for.
void EpollPort::setTimerDescriptor() {
  auto next = timer_.nextEvent();
  KJ_IF_MAYBE (at, next) {
    KJ_IF_MAYBE (set, timerSetFor_) {
      if (*set <= *at)
        return;
    }
    const std::int64_t ns = (*at - kj::origin<kj::TimePoint>()) / kj::NANOSECONDS;
    itimerspec spec{};
    // Never all zero, which would stop the descriptor instead.
    spec.it_value.tv_sec = ns / 1'000'000'000;
    spec.it_value.tv_nsec = ns > 0 ? ns % 1'000'000'000 : 1;
    ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &spec, nullptr);
    timerSetFor_ = *at;
  }
}

void EpollPort::taken(bool quietOutside) {
  // Quieted only when the taker is about to sleep on the set (wait()): a taker's first send
  // goes out sooner, and one that only polls never needs it. An event meanwhile may wake the
  // thread outside once, for nothing: it finds the loop taken and sleeps again.
  quietPending_ = quietOutside;
  timer_.advanceTo(clockNow());
}

void EpollPort::released(bool tookInOutside) {
  quietPending_ = false;
  setTimerDescriptor();
  // The set is watched edge-triggered: each event that comes while the watch is armed wakes the
  // thread outside once (never again for the same one), also while the loop is held. The thread
  // outside that took the loop and polled the set leaves no event behind unseen: each that came
  // after its poll woke its watch, which stays armed, and it goes back to it with no re-arm. Any
  // other taker re-arms, which wakes the thread outside at once for the events it left.
  if (tookInOutside && watchingOutside_)
    return;
  control(outside_, EPOLL_CTL_MOD, set_, EPOLLIN | EPOLLET, nullptr);
  watchingOutside_ = true;
}

void EpollPort::waitOutside() {
  epoll_event e{};
  ::epoll_wait(outside_, &e, 1, -1);
}

}  // namespace platform::com::detail
