#pragma once

#include <vector>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A tool bar of buttons, each with a key, an image key and a tool tip. A button
// with an empty key and image is a separator.
class Toolbar : public Control {
 public:
  struct Button {
    std::string key;
    std::string image;
    std::string toolTipText;
    bool enabled = true;
    bool visible = true;
    std::string caption = {};  // shown beside the image; empty for none
    int value = 0;        // 1 shown pressed, 0 not
  };
  using Control::Control;
  ~Toolbar() override;

  void AddButton(std::string key, std::string image, std::string toolTipText = {}) {
    buttons_.push_back({std::move(key), std::move(image), std::move(toolTipText)});
    changed();
  }
  const std::vector<Button>& buttons() const { return buttons_; }
  // Nothing when no button has the key.
  void SetButtonEnabled(const std::string& key, bool on) {
    for (auto& b : buttons_)
      if (b.key == key)
        set(b.enabled, on);
  }
  // Nothing when no button has the key.
  void SetButtonCaption(const std::string& key, std::string caption) {
    for (auto& b : buttons_)
      if (b.key == key)
        set(b.caption, caption);
  }
  void SetButtonValue(const std::string& key, int value) {
    for (auto& b : buttons_)
      if (b.key == key)
        set(b.value, value);
  }
  // The button with the key, or null.
  const Button* button(const std::string& key) const {
    for (const auto& b : buttons_)
      if (b.key == key)
        return &b;
    return nullptr;
  }
  bool ButtonEnabled(const std::string& key) const {
    for (const auto& b : buttons_)
      if (b.key == key)
        return b.enabled;
    return false;
  }

  // The user presses the button with key: ButtonClick, unless it is disabled.
  void clickButton(const std::string& key) {
    for (const auto& b : buttons_)
      if (b.key == key && b.enabled && b.visible && Enabled())
        on.ButtonClick(key);
  }

  struct Events {
    Event<const std::string&> ButtonClick;  // the button's key
  } on;

 private:
  std::vector<Button> buttons_;
};

}  // namespace platform::ui
