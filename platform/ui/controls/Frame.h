#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A captioned frame that contains other controls (their container).
class Frame : public Control {
 public:
  using Control::Control;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v) { set(caption_, std::move(v)); }

 private:
  std::string caption_;
};

}  // namespace platform::ui
