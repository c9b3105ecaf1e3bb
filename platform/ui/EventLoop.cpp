#include "platform/ui/EventLoop.h"

namespace platform::ui {

void HeadlessLoop::post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

int HeadlessLoop::startTimer(int intervalMs, std::function<void()> tick) {
  int interval = intervalMs < 1 ? 1 : intervalMs;
  timers_[++lastTimer_] = Timer{interval, now_ + interval, std::move(tick)};
  return lastTimer_;
}

void HeadlessLoop::stopTimer(int id) {
  timers_.erase(id);
}

void HeadlessLoop::runPosted() {
  for (;;) {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(postedMutex_);
      work.swap(posted_);
    }
    if (work.empty())
      return;
    for (auto& w : work) w();
  }
}

void HeadlessLoop::processEvents() {
  runPosted();
  ++yields_;
  if (yieldHook_)
    yieldHook_(yields_);
}

void HeadlessLoop::advance(std::int64_t ms) {
  const std::int64_t target = now_ + ms;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due))
        next = it;
    if (next == timers_.end())
      break;
    now_ = next->second.due;
    // Absolute deadlines: the next firing is one interval after this one was due.
    next->second.due += next->second.interval;
    auto tick = next->second.tick;  // the tick may stop its own timer
    tick();
  }
  now_ = target;
  runPosted();
}

}  // namespace platform::ui
