#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// Text the user reads. Alignment: 0 left, 1 right, 2 centre. BorderStyle: 0
// none, 1 a sunken single border around the text, 2 a raised one (a busy panel). BackColor and ForeColor are the
// system's 24-bit colours (blue the high byte); -1 keeps the form's own. A click on an
// enabled, visible label raises Click.
class Label : public Control {
 public:
  using Control::Control;
  ~Label() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v) { set(caption_, std::move(v)); }
  int Alignment() const { return alignment_; }
  void SetAlignment(int v) { set(alignment_, v); }
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int v) { set(borderStyle_, v); }
  bool FontBold() const { return bold_; }
  void SetFontBold(bool v) { set(bold_, v); }
  // Font size in points, 0 for the form's.
  double FontSize() const { return fontSize_; }
  void SetFontSize(double v) { set(fontSize_, v); }
  int BackColor() const { return backColor_; }
  void SetBackColor(int v) { set(backColor_, v); }
  int ForeColor() const { return foreColor_; }
  void SetForeColor(int v) { set(foreColor_, v); }

  // The user clicks the label.
  void click() {
    if (Enabled() && Visible())
      on.Click();
  }
  struct Events {
    Event<> Click;
  } on;

 private:
  std::string caption_;
  int alignment_ = 0;
  int borderStyle_ = 0;
  bool bold_ = false;
  double fontSize_ = 0;
  int backColor_ = -1;
  int foreColor_ = -1;
};

}  // namespace platform::ui
