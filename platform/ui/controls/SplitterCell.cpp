#include "platform/ui/controls/SplitterCell.h"

#include <algorithm>

namespace platform::ui {

SplitterCell::SplitterCell(Form& form, std::string name, Control* container)
    : Control(form, name, container), upper_(form, name + "Upper", this), lower_(form, name + "Lower", this) {
  modelChanged.connect([this] { layout(); });
}

int SplitterCell::SplitPosition() const {
  return std::min(split_, Height());
}

void SplitterCell::SetSplitPosition(int v) {
  if (v < 0)
    return;
  split_ = v;
  layout();
  changed();
}

void SplitterCell::layout() {
  const int upper = SplitPosition();
  upper_.Move(0, 0, Width(), upper);
  lower_.Move(0, upper, Width(), Height() - upper);
}

}  // namespace platform::ui
