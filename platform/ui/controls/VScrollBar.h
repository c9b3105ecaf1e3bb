#pragma once

#include <algorithm>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A vertical scroll bar from Min (top) to Max (bottom). Value stays within the
// range; every change of Value, by the user or by the program, raises Change.
// A Min above Max is refused and keeps the former range.
class VScrollBar : public Control {
 public:
  using Control::Control;
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int v) { set(smallChange_, std::max(1, v)); }
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int v) { set(largeChange_, std::max(1, v)); }
  int Value() const { return value_; }
  void SetValue(int v);

  // The user clicks the upper (direction -1) or lower (+1) arrow: SmallChange.
  void clickArrow(int direction);
  // The user clicks the track above (-1) or below (+1) the thumb: LargeChange.
  void clickTrack(int direction);
  // The user drags the thumb to a value.
  void dragThumb(int value) { SetValue(value); }

  struct Events {
    Event<> Change;
  } on;

 private:
  int min_ = 0;
  int max_ = 32767;
  int smallChange_ = 1;
  int largeChange_ = 1;
  int value_ = 0;
};

}  // namespace platform::ui
