#pragma once

#include "platform/ui/EventLoop.h"
#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A timer of a form, on the loop of the services: raises Timer every Interval
// milliseconds while Enabled and Interval is above 0. Setting either restarts the
// count.
class Timer : public Control {
 public:
  Timer(Form& form, std::string name) : Control(form, std::move(name)) { SetVisible(false); }
  ~Timer() override;

  int Interval() const { return interval_; }
  void SetInterval(int ms) {
    interval_ = ms;
    restart();
  }
  bool Enabled() const { return Control::Enabled(); }
  void SetEnabled(bool v) {
    Control::SetEnabled(v);
    restart();
  }

  struct Events {
    Event<> Timer;
  } on;

 private:
  void restart();
  void stop();

  int interval_ = 0;
  int id_ = 0;
  EventLoop* loop_ = nullptr;  // the loop the running timer is on
};

}  // namespace platform::ui
