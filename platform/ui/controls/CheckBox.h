#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A check box. Value: 0 unchecked, 1 checked, 2 grayed. A change of Value, by the
// user or the program, raises Click.
class CheckBox : public Control {
 public:
  using Control::Control;
  ~CheckBox() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v) { set(caption_, std::move(v)); }
  int Value() const { return value_; }
  void SetValue(int v) {
    if (v == value_)
      return;
    value_ = v;
    changed();
    on.Click();
  }
  // The user clicks the box: checked becomes unchecked, anything else checked.
  void click() {
    if (Enabled() && Visible())
      SetValue(value_ == 1 ? 0 : 1);
  }

  struct Events {
    Event<> Click;
  } on;

 private:
  std::string caption_;
  int value_ = 0;
};

}  // namespace platform::ui
