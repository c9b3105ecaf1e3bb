#include "platform/ui/controls/OptionButton.h"

#include "platform/ui/forms/Form.h"

namespace platform::ui {

// Made here once, not in every source that puts one on a form.
OptionButton::~OptionButton() = default;

void OptionButton::SetValue(bool v) {
  if (!v) {
    set(value_, false);
    return;
  }
  for (Control* c : Parent().controls())
    if (auto* other = dynamic_cast<OptionButton*>(c); other && other != this && other->Container() == Container())
      other->set(other->value_, false);
  bool was = value_;
  set(value_, true);
  if (!was)
    on.Click();
}

}  // namespace platform::ui
