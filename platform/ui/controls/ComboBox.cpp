#include "platform/ui/controls/ComboBox.h"

namespace platform::ui {

ComboBox::~ComboBox() = default;

void ComboBox::SetText(std::string v) {
  if (style_ == 2) {
    SetListIndex(items_.findExact(v));
    return;
  }
  if (v == text_)
    return;
  text_ = std::move(v);
  int found = items_.findExact(text_);
  listIndex_ = found >= 0 && items_.text(found) == text_ ? found : -1;
  changed();
  on.Change();
}

void ComboBox::AddItem(std::string text, int index) {
  newIndex_ = items_.add(std::move(text), index, sorted_, listIndex_);
  changed();
}

void ComboBox::RemoveItem(int index) {
  if (items_.remove(index, listIndex_))
    changed();
}

void ComboBox::Clear() {
  items_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  if (style_ != 2)
    text_.clear();
  changed();
}

void ComboBox::SetListIndex(int index) {
  if (!items_.valid(index))
    index = -1;
  if (index == listIndex_)
    return;
  listIndex_ = index;
  text_ = items_.text(index);
  changed();
  on.Click();
}

void ComboBox::typeText(const std::string& text) {
  if (style_ == 2 || !Enabled())
    return;
  std::string next = text_ + text;
  if (maxLength_ > 0 && static_cast<int>(next.size()) > maxLength_)
    next.resize(maxLength_);
  SetText(std::move(next));
}

}  // namespace platform::ui
