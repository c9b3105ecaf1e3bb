#pragma once

// Shows a mouse pointer for the length of a scope and gives back the one it
// found on every way out (or earlier, at restore). UI thread only.

#include "platform/ui/services/UiServices.h"

namespace orin::editor::detail {

inline constexpr int kHourglass = 11;

class PointerScope {
 public:
  explicit PointerScope(int pointer) : previous_(platform::ui::services().mousePointer()) {
    platform::ui::services().setMousePointer(pointer);
  }
  ~PointerScope() { restore(); }
  PointerScope(const PointerScope&) = delete;
  PointerScope& operator=(const PointerScope&) = delete;
  void restore() {
    if (!restored_)
      platform::ui::services().setMousePointer(previous_);
    restored_ = true;
  }

 private:
  int previous_;
  bool restored_ = false;
};

}  // namespace orin::editor::detail
