#include "platform/ui/controls/ListBox.h"

#include <algorithm>

#include "platform/ui/Keys.h"

namespace platform::ui {

ListBox::~ListBox() = default;

void ListBox::AddItem(std::string text, int index) {
  newIndex_ = items_.add(std::move(text), index, sorted_, listIndex_);
  changed();
}

void ListBox::RemoveItem(int index) {
  if (items_.remove(index, listIndex_))
    changed();
}

void ListBox::Clear() {
  items_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  topIndex_ = 0;
  changed();
}

void ListBox::SetSelected(int index, bool on) {
  if (multiSelect_ == 0) {
    SetListIndex(on ? index : -1);
    return;
  }
  items_.setSelected(index, on);
  changed();
}

void ListBox::SetListIndex(int index) {
  if (!items_.valid(index))
    index = -1;
  if (index == listIndex_)
    return;
  if (multiSelect_ == 0) {
    items_.setSelected(listIndex_, false);
    items_.setSelected(index, true);
  }
  listIndex_ = index;
  changed();
  on.Click();
}

int ListBox::SelCount() const {
  int n = 0;
  for (int i = 0; i < items_.count(); ++i) n += items_.selected(i) ? 1 : 0;
  return n;
}

void ListBox::clickItem(int index, int shiftMask) {
  if (!Enabled() || !items_.valid(index))
    return;
  if (multiSelect_ == 1 || (multiSelect_ == 2 && (shiftMask & shift::Ctrl))) {
    items_.setSelected(index, !items_.selected(index));
  } else if (multiSelect_ == 2) {
    int from = (shiftMask & shift::Shift) && anchor_ >= 0 ? anchor_ : index;
    for (int i = 0; i < items_.count(); ++i)
      items_.setSelected(i, i >= std::min(from, index) && i <= std::max(from, index));
  }
  if (!(shiftMask & shift::Shift))
    anchor_ = index;
  if (multiSelect_ != 0) {
    listIndex_ = index;
    changed();
    on.Click();
  } else {
    SetListIndex(index);
  }
  on.ItemClicked(index);
}

bool ListBox::pressKey(int keyCode, int shiftMask) {
  if (!Enabled())
    return false;
  on.KeyDown(keyCode, shiftMask);
  if (keyCode == 0)
    return true;
  const int last = items_.count() - 1;
  if (multiSelect_ != 0 || last < 0)
    return false;
  int target = listIndex_;
  switch (keyCode) {
    case keys::Up:
      target = listIndex_ < 0 ? 0 : std::max(0, listIndex_ - 1);
      break;
    case keys::Down:
      target = std::min(last, listIndex_ + 1);
      break;
    case keys::Home:
      target = 0;
      break;
    case keys::End:
      target = last;
      break;
    default:
      return false;
  }
  SetListIndex(target);
  return true;
}

}  // namespace platform::ui
