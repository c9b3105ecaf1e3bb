#include "platform/ui/controls/Knob.h"

namespace platform::ui {

Knob::~Knob() = default;

void Knob::userMove(int v) {
  v = clampValue(v);
  if (!Enabled() || v == value_)
    return;
  value_ = v;
  changed();
  on.Event1();
  on.Event2();
  on.Event9();
}

void Knob::dragTo(int value) {
  userMove(value);
}

void Knob::wheelStep(int notches) {
  // Widened before multiplying, so no count of notches overflows.
  const long long to = static_cast<long long>(value_) + static_cast<long long>(notches) * kWheelStep;
  userMove(static_cast<int>(to < kMin ? kMin : to > kMax ? kMax : to));
}

void Knob::takeFocus() {
  if (focus_)
    return;
  focus_ = true;
  on.GotFocus();
}

void Knob::loseFocus() {
  if (!focus_)
    return;
  focus_ = false;
  on.LostFocus();
}

}  // namespace platform::ui
