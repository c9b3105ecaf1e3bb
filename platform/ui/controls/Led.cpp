#include "platform/ui/controls/Led.h"

namespace platform::ui {

void Led::SetSteps(int v) {
  set(steps_, v < 1 ? 1 : v);
  SetLevel(level_);
}

void Led::clickStep(int n) {
  if (n < 1 || n > steps_ || !Enabled())
    return;
  if (steps_ == 1) {
    on.Event2();
    return;
  }
  SetLevel(n);
  on.Event1();
}

}  // namespace platform::ui
