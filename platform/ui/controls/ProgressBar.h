#pragma once

#include <algorithm>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A progress bar from Min to Max.
class ProgressBar : public Control {
 public:
  using Control::Control;
  int Min() const { return min_; }
  void SetMin(int v) { set(min_, v); }
  int Max() const { return max_; }
  void SetMax(int v) { set(max_, v); }
  int Value() const { return value_; }
  // Values outside Min..Max are clamped (the original refused them with an error).
  void SetValue(int v) { set(value_, std::clamp(v, min_, std::max(min_, max_))); }

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
};

}  // namespace platform::ui
