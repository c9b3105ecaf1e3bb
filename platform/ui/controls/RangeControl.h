#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A control whose Value runs from Min to Max (a scroll bar, a spin control).
// Value stays within the range; every change of Value, by the user or by the
// program, raises Change. A Min above Max is refused and keeps the former
// range; a narrower range moves the value into it.
class RangeControl : public Control {
 public:
  RangeControl(Form& form, std::string name, Control* container, int max)
      : Control(form, std::move(name), container), max_(max) {}
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Value() const { return value_; }
  void SetValue(int v);

  struct Events {
    Event<> Change;
  } on;

 private:
  int min_ = 0;
  int max_;
  int value_ = 0;
};

}  // namespace platform::ui
