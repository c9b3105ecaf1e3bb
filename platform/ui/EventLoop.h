#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace platform::ui {

// The event loop of the user interface. The model runs on the loop's thread;
// post is the only call other threads may make (the component layer hands
// server events to the user interface through it).
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Runs work on the loop's thread after the pending events. Thread-safe.
  virtual void post(std::function<void()> work) = 0;
  // A periodic timer that first fires intervalMs after the call; returns its id.
  virtual int startTimer(int intervalMs, std::function<void()> tick) = 0;
  virtual void stopTimer(int id) = 0;
  // Lets pending window events run: what long loops call so the window stays
  // responsive and a Cancel button can be pressed.
  virtual void processEvents() = 0;
  // Milliseconds on the loop's clock.
  virtual std::int64_t now() const = 0;
};

// A loop on a manual clock for tests: nothing happens until advance() or
// processEvents() runs it.
class HeadlessLoop : public EventLoop {
 public:
  void post(std::function<void()> work) override;
  int startTimer(int intervalMs, std::function<void()> tick) override;
  void stopTimer(int id) override;
  // Runs posted work, then the yield hook.
  void processEvents() override;
  std::int64_t now() const override { return now_; }

  // Moves the clock on by ms: fires the timers that fall due, in due order (each
  // at its own time, a timer as often as it falls due), then the posted work.
  void advance(std::int64_t ms);
  // Called by each processEvents with the number of calls so far, from 1.
  void setYieldHook(std::function<void(int)> hook) { yieldHook_ = std::move(hook); }
  int timerCount() const { return static_cast<int>(timers_.size()); }

 private:
  struct Timer {
    int interval;
    std::int64_t due;
    std::function<void()> tick;
  };
  void runPosted();

  std::mutex postedMutex_;  // guards posted_
  std::vector<std::function<void()>> posted_;
  std::map<int, Timer> timers_;
  int lastTimer_ = 0;
  std::int64_t now_ = 0;
  int yields_ = 0;
  std::function<void(int)> yieldHook_;
};

}  // namespace platform::ui
