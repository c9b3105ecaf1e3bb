#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A turning knob from -100 to +100 (a shuttle knob; 0 is at rest). Value reads
// as a real number and is written as an integer; values outside the range are
// kept at its ends. A drag step or a wheel step of the user that moves the knob
// raises Event1, Event2 and Event9, in that order (the events a panel follows
// the knob with); a value the program sets raises none.
class Knob : public Control {
 public:
  static constexpr int kMin = -100, kMax = 100;
  static constexpr int kWheelStep = 10;  // one notch of the mouse wheel

  using Control::Control;
  ~Knob() override;
  double Value() const { return value_; }
  void SetValue(int v) { set(value_, clampValue(v)); }
  bool hasFocus() const { return focus_; }

  // The user drags the knob to a value.
  void dragTo(int value);
  // The user turns the mouse wheel by notches (positive turns up).
  void wheelStep(int notches);
  // The knob takes or loses the input focus: GotFocus, LostFocus.
  void takeFocus();
  void loseFocus();

  struct Events {
    Event<> GotFocus;
    Event<> LostFocus;
    Event<> Event1;
    Event<> Event2;
    Event<> Event9;
  } on;

 private:
  static int clampValue(int v) { return v < kMin ? kMin : v > kMax ? kMax : v; }
  void userMove(int v);

  int value_ = 0;
  bool focus_ = false;
};

}  // namespace platform::ui
