#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A push button. Default: Enter on the form presses it; Cancel: Escape does. ForeColor is
// the caption's 24-bit system colour (blue the high byte); -1 keeps the form's own.
class CommandButton : public Control {
 public:
  using Control::Control;
  ~CommandButton() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v) { set(caption_, std::move(v)); }
  bool Default() const { return default_; }
  void SetDefault(bool v) { set(default_, v); }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { set(cancel_, v); }
  // The system's 24-bit colours (blue the high byte); -1 keeps the form's own.
  int BackColor() const { return backColor_; }
  void SetBackColor(int v) { set(backColor_, v); }
  int ForeColor() const { return foreColor_; }
  void SetForeColor(int v) { set(foreColor_, v); }
  // Font size in points, 0 for the form's.
  double FontSize() const { return fontSize_; }
  void SetFontSize(double v) { set(fontSize_, v); }

  // The user presses the button: Click, unless it is disabled or hidden.
  void click() {
    if (Enabled() && Visible())
      on.Click();
  }

  struct Events {
    Event<> Click;
  } on;

 private:
  std::string caption_;
  bool default_ = false;
  bool cancel_ = false;
  int backColor_ = -1;
  int foreColor_ = -1;
  double fontSize_ = 0;
};

}  // namespace platform::ui
