#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A straight line drawn by its container between (X1, Y1) and (X2, Y2), in twips
// within the container. It has no window and takes no input. DrawMode 13 draws
// the pen; 12 combines the screen by OR with the inverse of the pen (a separator
// that shows on any background); any other mode draws as 13. The ends may come
// in any order and may coincide: the control's place is the box around them.
class Line : public Control {
 public:
  static constexpr int kCopyPen = 13;
  static constexpr int kMergeNotPen = 12;

  using Control::Control;
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  void SetX1(int v) { setEnds(v, y1_, x2_, y2_); }
  void SetY1(int v) { setEnds(x1_, v, x2_, y2_); }
  void SetX2(int v) { setEnds(x1_, y1_, v, y2_); }
  void SetY2(int v) { setEnds(x1_, y1_, x2_, v); }
  void setEnds(int x1, int y1, int x2, int y2) {
    x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
    Move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    changed();
  }
  int BorderColor() const { return borderColor_; }
  void SetBorderColor(int v) { set(borderColor_, v); }
  int DrawMode() const { return drawMode_; }
  void SetDrawMode(int v) { set(drawMode_, v); }

 private:
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int borderColor_ = 0;
  int drawMode_ = kCopyPen;
};

}  // namespace platform::ui
