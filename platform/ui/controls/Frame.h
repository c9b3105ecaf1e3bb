#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A captioned frame that contains other controls (their container).
class Frame : public Control {
 public:
  using Control::Control;
  ~Frame() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v) { set(caption_, std::move(v)); }
  // The system's 24-bit colours (blue the high byte); -1 keeps the form's own.
  int BackColor() const { return backColor_; }
  void SetBackColor(int v) { set(backColor_, v); }
  int ForeColor() const { return foreColor_; }
  void SetForeColor(int v) { set(foreColor_, v); }
  // The user clicks the frame's background.
  void click() {
    if (Enabled() && Visible())
      on.Click();
  }
  struct Events {
    Event<> Click;
  } on;

 private:
  std::string caption_;
  int backColor_ = -1;
  int foreColor_ = -1;
};

}  // namespace platform::ui
