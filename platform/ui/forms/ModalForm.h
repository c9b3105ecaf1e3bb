#pragma once

#include <string_view>

namespace platform::ui {

// A window that the program shows modally and reads back after it is dismissed.
// The concrete form (its controls and their texts) belongs to the component that
// shows it; renderers and scripted tests act on it through that type.
class ModalForm {
 public:
  virtual ~ModalForm() = default;
  // The form's name, such as "frmErrorInterceptor".
  virtual std::string_view formName() const = 0;
  // Called when the window is closed through its close box rather than a button.
  virtual void closedByUser() {}
};

}  // namespace platform::ui
