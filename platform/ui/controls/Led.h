#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A row of Steps lamps in one colour (1 for a single lamp), the first Level of
// them lit. Level is kept within 0..Steps. clickStep is the user's click on a
// lamp: a bar takes that level and raises Event1; a single lamp raises Event2.
class Led : public Control {
 public:
  using Control::Control;
  int Steps() const { return steps_; }
  // At least one lamp; the level stays within the new count.
  void SetSteps(int v);
  int Level() const { return level_; }
  void SetLevel(int v) { set(level_, v < 0 ? 0 : v > steps_ ? steps_ : v); }
  bool Lit() const { return level_ > 0; }
  // Lights every lamp, or none.
  void SetLit(bool v) { SetLevel(v ? steps_ : 0); }
  int Color() const { return color_; }
  void SetColor(int v) { set(color_, v); }

  // The user clicks lamp n (1..Steps); other lamps are not there.
  void clickStep(int n);

  struct Events {
    Event<> Event1;
    Event<> Event2;
  } on;

 private:
  int steps_ = 1;
  int level_ = 0;
  int color_ = 0x00FF00;
};

}  // namespace platform::ui
