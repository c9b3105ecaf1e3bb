#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A radio button: choosing one clears the others of the same container.
class OptionButton : public Control {
 public:
  using Control::Control;
  ~OptionButton() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v) { set(caption_, std::move(v)); }
  bool Value() const { return value_; }
  // True clears the siblings and raises Click.
  void SetValue(bool v);
  void click() {
    if (Enabled() && Visible())
      SetValue(true);
  }

  struct Events {
    Event<> Click;
  } on;

 private:
  std::string caption_;
  bool value_ = false;
};

}  // namespace platform::ui
