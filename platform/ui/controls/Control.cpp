#include "platform/ui/controls/Control.h"

#include <algorithm>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/MouseArea.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/forms/Form.h"

namespace platform::ui {

template class Event<>;

Control::Control(Form& form, std::string name, Control* container)
    : form_(form), name_(std::move(name)), container_(container) {
  form_.addControl(this);
}

Control::~Control() {
  form_.removeControl(this);
}

// The controls without a source of their own: their destructors (and so their vtables) are
// made here once, not in every source that puts one on a form.
CheckBox::~CheckBox() = default;
CommandButton::~CommandButton() = default;
Frame::~Frame() = default;
Label::~Label() = default;
MouseArea::~MouseArea() = default;
Image::~Image() = default;
PictureBox::~PictureBox() = default;
StatusBar::~StatusBar() = default;
Toolbar::~Toolbar() = default;

void Control::Move(int left, int top, int width, int height) {
  if (width < 0 || height < 0)
    return;
  if (left == left_ && top == top_ && width == width_ && height == height_)
    return;
  left_ = left, top_ = top, width_ = width, height_ = height;
  changed();
}

void Control::ZOrder(int position) {
  auto& order = form_.controls_;
  auto it = std::find(order.begin(), order.end(), this);
  if (it == order.end())
    return;
  order.erase(it);
  if (position == 1)
    order.insert(order.begin(), this);
  else
    order.push_back(this);
  zOrderPosition_ = position == 1 ? 1 : 0;
  ++zOrderChanges_;
  changed();
}

}  // namespace platform::ui
