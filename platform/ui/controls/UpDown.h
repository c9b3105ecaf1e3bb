#pragma once

#include "platform/ui/controls/RangeControl.h"

namespace platform::ui {

// A spin control: Value from Min to Max (0 to 10 at first), stepped by its two
// arrows by +1 and -1 without wrapping; every change of Value raises Change.
class UpDown : public RangeControl {
 public:
  UpDown(Form& form, std::string name, Control* container = nullptr)
      : RangeControl(form, std::move(name), container, 10) {}

  // The user clicks the up (+1) or the down (-1) arrow.
  void clickUp() {
    if (Enabled() && Value() < Max())
      SetValue(Value() + 1);
  }
  void clickDown() {
    if (Enabled() && Value() > Min())
      SetValue(Value() - 1);
  }
};

}  // namespace platform::ui
