#include "platform/ui/Timer.h"

#include "platform/ui/services/UiServices.h"

namespace platform::ui {

Timer::~Timer() {
  stop();
}

void Timer::stop() {
  if (id_ != 0)
    loop_->stopTimer(id_);
  id_ = 0;
}

void Timer::restart() {
  stop();
  if (Enabled() && interval_ > 0) {
    loop_ = &services().loop();
    id_ = loop_->startTimer(interval_, [this] { on.Timer(); });
  }
}

}  // namespace platform::ui
