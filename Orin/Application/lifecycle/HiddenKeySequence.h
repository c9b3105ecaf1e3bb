#pragma once

// The hidden key sequence of the editor's windows: F11, then F12, then a third
// key, each typed on one control; any other key in between starts it afresh.

namespace orin::editor {

class HiddenKeySequence {
 public:
  static constexpr int kF11 = 122, kF12 = 123;
  // True when keyCode is the third key of the sequence (which then starts afresh).
  bool Press(int keyCode) {
    if (keyCode == kF11) {
      state_ = 1;
      return false;
    }
    if (keyCode == kF12) {
      state_ = state_ == 1 ? 2 : 0;
      return false;
    }
    const bool third = state_ == 2;
    state_ = 0;
    return third;
  }
  void Reset() { state_ = 0; }

 private:
  int state_ = 0;
};

}  // namespace orin::editor
