#include "platform/ui/controls/TabStrip.h"

namespace platform::ui {

int TabStrip::AddTab(std::string caption, std::string key) {
  tabs_.push_back({std::move(caption), std::move(key)});
  if (selected_ == 0)
    selected_ = 1;
  changed();
  return TabCount();
}

void TabStrip::ClearTabs() {
  tabs_.clear();
  selected_ = 0;
  changed();
}

int TabStrip::TabIndex(const std::string& key) const {
  for (int i = 0; i < TabCount(); ++i)
    if (!key.empty() && tabs_[i].key == key)
      return i + 1;
  return 0;
}

void TabStrip::SetSelectedItem(int index) {
  if (index < 1 || index > TabCount())
    return;
  set(selected_, index);
}

void TabStrip::clickTab(int index) {
  if (index < 1 || index > TabCount() || !Enabled())
    return;
  bool cancel = false;
  on.BeforeClick(cancel);
  if (cancel)
    return;
  set(selected_, index);
  on.Click();
}

}  // namespace platform::ui
