#include "platform/ui/controls/RangeControl.h"

#include <algorithm>

namespace platform::ui {

void RangeControl::SetMin(int v) {
  if (v > max_)
    return;
  set(min_, v);
  SetValue(value_);
}

void RangeControl::SetMax(int v) {
  if (v < min_)
    return;
  set(max_, v);
  SetValue(value_);
}

void RangeControl::SetValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_)
    return;
  value_ = v;
  changed();
  on.Change();
}

}  // namespace platform::ui
