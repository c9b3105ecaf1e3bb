#pragma once

#include <QElapsedTimer>
#include <map>
#include <memory>

#include "platform/ui/EventLoop.h"

class QTimer;

namespace platform::ui::qt {

// The event loop of a Qt program: posted work and timers run on the
// application's thread.
class QtLoop : public EventLoop {
 public:
  QtLoop();
  ~QtLoop() override;
  void post(std::function<void()> work) override;
  int startTimer(int intervalMs, std::function<void()> tick) override;
  void stopTimer(int id) override;
  void processEvents() override;
  std::int64_t now() const override { return clock_.elapsed(); }

 private:
  std::map<int, std::unique_ptr<QTimer>> timers_;
  int lastTimer_ = 0;
  QElapsedTimer clock_;
};

}  // namespace platform::ui::qt
