#pragma once

#include <vector>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// The status bar at the bottom of a form: panels (1-based, as the programs
// number them) with their texts, or one simple text.
class StatusBar : public Control {
 public:
  using Control::Control;
  ~StatusBar() override;
  // Adds a panel; returns its 1-based index.
  int AddPanel(std::string text = {}, int width = 1440) {
    panels_.push_back({std::move(text), width, true, {}});
    changed();
    return static_cast<int>(panels_.size());
  }
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // "" for a panel that does not exist.
  std::string PanelText(int index) const { return valid(index) ? panels_[index - 1].text : std::string(); }
  void SetPanelText(int index, std::string text) {
    if (valid(index))
      set(panels_[index - 1].text, std::move(text));
  }
  int PanelWidth(int index) const { return valid(index) ? panels_[index - 1].width : 0; }
  // A hidden panel takes no room; its text is kept.
  bool PanelVisible(int index) const { return valid(index) && panels_[index - 1].visible; }
  void SetPanelVisible(int index, bool on) {
    if (valid(index))
      set(panels_[index - 1].visible, on);
  }
  std::string PanelToolTip(int index) const { return valid(index) ? panels_[index - 1].toolTip : std::string(); }
  void SetPanelToolTip(int index, std::string text) {
    if (valid(index))
      set(panels_[index - 1].toolTip, std::move(text));
  }
  // Style 0 shows the panels, 1 the simple text.
  int Style() const { return style_; }
  void SetStyle(int v) { set(style_, v); }
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(std::string v) { set(simpleText_, std::move(v)); }

 private:
  struct Panel {
    std::string text;
    int width;
    bool visible = true;
    std::string toolTip;
  };
  bool valid(int index) const { return index >= 1 && index <= PanelCount(); }
  std::vector<Panel> panels_;
  int style_ = 0;
  std::string simpleText_;
};

}  // namespace platform::ui
