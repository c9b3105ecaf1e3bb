#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A control that reports the mouse: the base of Image and PictureBox. X and Y are
// twips within the control. MousePointer is the pointer shown over it (7 the
// north-south sizing arrows).
class MouseArea : public Control {
 public:
  using Control::Control;
  ~MouseArea() override;
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int v) { set(mousePointer_, v); }

  // The user's mouse over the control.
  void mouseDown(int button, int shiftMask, int x, int y) { on.MouseDown(button, shiftMask, x, y); }
  void mouseMove(int button, int shiftMask, int x, int y) { on.MouseMove(button, shiftMask, x, y); }
  void mouseUp(int button, int shiftMask, int x, int y) {
    on.MouseUp(button, shiftMask, x, y);
    on.Click();
  }

  struct Events {
    Event<int, int, int, int> MouseDown;  // Button, Shift, X, Y
    Event<int, int, int, int> MouseMove;
    Event<int, int, int, int> MouseUp;
    Event<> Click;
  } on;

 private:
  int mousePointer_ = 0;
};

// A picture without a window of its own; often an invisible bar that only
// takes the mouse (a splitter).
class Image : public MouseArea {
 public:
  using MouseArea::MouseArea;
  ~Image() override;
  // The key of the picture shown, "" for none.
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string v) { set(picture_, std::move(v)); }

 private:
  std::string picture_;
};

// A painted area with a back colour (0xBBGGRR) and a border style (0 none, 1 single).
class PictureBox : public MouseArea {
 public:
  using MouseArea::MouseArea;
  ~PictureBox() override;
  int BackColor() const { return backColor_; }
  void SetBackColor(int v) { set(backColor_, v); }
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int v) { set(borderStyle_, v); }

 private:
  int backColor_ = 0xFFFFFF;
  int borderStyle_ = 1;
};

}  // namespace platform::ui
