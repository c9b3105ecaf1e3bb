#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// An edit box. Setting Text or typing raises Change. MaxLength 0 is unlimited;
// a Locked box refuses typing but not the program's changes. Alignment: 0
// left, 1 right, 2 centre.
class TextBox : public Control {
 public:
  using Control::Control;
  ~TextBox() override;
  const std::string& Text() const { return text_; }
  void SetText(std::string v);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v) { set(maxLength_, v); }
  int Alignment() const { return alignment_; }
  void SetAlignment(int v) { set(alignment_, v); }
  bool Locked() const { return locked_; }
  void SetLocked(bool v) { set(locked_, v); }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v) { set(multiLine_, v); }
  int SelStart() const { return selStart_; }
  // Clamped to the text; empties the selection.
  void SetSelStart(int v);
  int SelLength() const { return selLength_; }
  void SetSelLength(int v);
  std::string SelText() const { return text_.substr(selStart_, selLength_); }
  // Replaces the selection, places the caret after the new text.
  void SetSelText(const std::string& v);
  double FontSize() const { return fontSize_; }
  void SetFontSize(double v) { set(fontSize_, v); }
  // The character shown for every character of the text (a password box); empty shows the text.
  const std::string& PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(std::string v) { set(passwordChar_, std::move(v)); }

  // The user types text at the caret, replacing the selection; what passes
  // MaxLength is dropped. Nothing when the box is locked or disabled.
  void typeText(const std::string& text);
  // The user presses an editing key: Backspace and Delete remove the selection
  // or one character (Backspace with its KeyPress 8); Left, Right, Home and End
  // move the caret (Shift extends the selection); Enter in a multi-line box
  // starts a new line ("\r\n", with its KeyPress 13).
  void pressKey(int keyCode, int shiftMask = 0);

  // Whether the box takes text as its whole text: any text here; a masked box
  // takes what fits its mask. A text that does not fit is refused whole, a typed
  // key that would not fit is dropped.
  virtual bool fits(const std::string&) const { return true; }

  // The box takes the input focus (a click or Tab into it): GotFocus, when enabled and shown.
  void focus() {
    if (Enabled() && Visible())
      on.GotFocus();
  }
  // The box gives the input focus up (a click or Tab elsewhere): LostFocus.
  void loseFocus() { on.LostFocus(); }

  struct Events {
    Event<> Change;
    Event<int&> KeyPress;  // KeyAscii; 0 drops the key
    Event<> GotFocus;
    Event<> LostFocus;
  } on;

 private:
  std::string text_;
  int maxLength_ = 0;
  bool locked_ = false;
  int alignment_ = 0;
  bool multiLine_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
  int anchor_ = 0;  // where a Shift selection started
  double fontSize_ = 0;
  std::string passwordChar_;
};

}  // namespace platform::ui
