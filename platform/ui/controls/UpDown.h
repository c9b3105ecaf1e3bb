#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A spin control: Value from Min to Max, stepped by its two arrows by +1 and -1
// without wrapping. Every change of Value raises Change. A Min above Max is
// refused and keeps the former range.
class UpDown : public Control {
 public:
  using Control::Control;
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Value() const { return value_; }
  void SetValue(int v);

  // The user clicks the up (+1) or the down (-1) arrow.
  void clickUp() {
    if (Enabled() && value_ < max_)
      SetValue(value_ + 1);
  }
  void clickDown() {
    if (Enabled() && value_ > min_)
      SetValue(value_ - 1);
  }

  struct Events {
    Event<> Change;
  } on;

 private:
  int min_ = 0;
  int max_ = 10;
  int value_ = 0;
};

}  // namespace platform::ui
