#pragma once

#include <algorithm>

#include "platform/ui/controls/RangeControl.h"

namespace platform::ui {

// A vertical scroll bar from Min (top) to Max (bottom), 0 to 32767 at first.
// Every change of Value, by the user or by the program, raises Change.
class VScrollBar : public RangeControl {
 public:
  VScrollBar(Form& form, std::string name, Control* container = nullptr)
      : RangeControl(form, std::move(name), container, 32767) {}
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int v) { set(smallChange_, std::max(1, v)); }
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int v) { set(largeChange_, std::max(1, v)); }

  // The user clicks the upper (direction -1) or lower (+1) arrow: SmallChange.
  void clickArrow(int direction) {
    if (Enabled())
      SetValue(Value() + (direction < 0 ? -smallChange_ : smallChange_));
  }
  // The user clicks the track above (-1) or below (+1) the thumb: LargeChange.
  void clickTrack(int direction) {
    if (Enabled())
      SetValue(Value() + (direction < 0 ? -largeChange_ : largeChange_));
  }
  // The user drags the thumb to a value.
  void dragThumb(int value) { SetValue(value); }

 private:
  int smallChange_ = 1;
  int largeChange_ = 1;
};

}  // namespace platform::ui
