#include "platform/ui/controls/Control.h"

#include "platform/ui/forms/Form.h"

namespace platform::ui {

Control::Control(Form& form, std::string name, Control* container)
    : form_(form), name_(std::move(name)), container_(container) {
  form_.addControl(this);
}

Control::~Control() {
  form_.removeControl(this);
}

void Control::Move(int left, int top, int width, int height) {
  if (width < 0 || height < 0)
    return;
  if (left == left_ && top == top_ && width == width_ && height == height_)
    return;
  left_ = left, top_ = top, width_ = width, height_ = height;
  changed();
}

}  // namespace platform::ui
