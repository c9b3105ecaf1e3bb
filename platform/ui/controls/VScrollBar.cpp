#include "platform/ui/controls/VScrollBar.h"

#include <algorithm>

namespace platform::ui {

void VScrollBar::SetMin(int v) {
  if (v > max_)
    return;
  set(min_, v);
  SetValue(value_);
}

void VScrollBar::SetMax(int v) {
  if (v < min_)
    return;
  set(max_, v);
  SetValue(value_);
}

void VScrollBar::SetValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_)
    return;
  value_ = v;
  changed();
  on.Change();
}

void VScrollBar::clickArrow(int direction) {
  if (Enabled())
    SetValue(value_ + (direction < 0 ? -smallChange_ : smallChange_));
}

void VScrollBar::clickTrack(int direction) {
  if (Enabled())
    SetValue(value_ + (direction < 0 ? -largeChange_ : largeChange_));
}

}  // namespace platform::ui
