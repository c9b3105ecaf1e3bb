#pragma once

#include <string>
#include <vector>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A row of tabs over an inner area (ClientLeft, ClientTop, ClientWidth,
// ClientHeight, in the strip's container) where the program places the frame
// of the selected tab. Tabs are numbered from 1; SelectedItem 0 is none.
// clickTab is the user's click: BeforeClick, and unless it was cancelled the
// selection and Click. A selection the program makes raises no event. An index
// or key that does not exist selects nothing and raises nothing.
class TabStrip : public Control {
 public:
  static constexpr int kTabHeight = 360;  // the row of tabs above the inner area
  static constexpr int kBorder = 45;      // the frame around the inner area

  struct Tab {
    std::string caption;
    std::string key;
  };
  using Control::Control;

  // Appends a tab; answers its index.
  int AddTab(std::string caption, std::string key = {});
  void ClearTabs();
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  const std::vector<Tab>& tabs() const { return tabs_; }
  // The index of the tab with a key, 0 for none.
  int TabIndex(const std::string& key) const;

  int SelectedItem() const { return selected_; }
  void SetSelectedItem(int index);
  void SelectKey(const std::string& key) { SetSelectedItem(TabIndex(key)); }

  int ClientLeft() const { return Left() + kBorder; }
  int ClientTop() const { return Top() + kTabHeight; }
  int ClientWidth() const { return std::max(0, Width() - 2 * kBorder); }
  int ClientHeight() const { return std::max(0, Height() - kTabHeight - kBorder); }

  void clickTab(int index);

  struct Events {
    Event<bool&> BeforeClick;  // Cancel
    Event<> Click;
  } on;

 private:
  std::vector<Tab> tabs_;
  int selected_ = 0;
};

}  // namespace platform::ui
