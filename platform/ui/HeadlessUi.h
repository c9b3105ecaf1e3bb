#pragma once

#include <atomic>

#include "platform/ui/UiServices.h"

namespace platform::ui {

// Services for a process without a screen: message boxes are written to standard
// error and answered with their default button, modal forms are dismissed as if
// closed, and documents are opened with xdg-open.
class HeadlessUi : public UiServices {
 public:
  Answer messageBox(const MessageBox& box) override;
  void showModal(ModalForm& form) override;
  int mousePointer() const override { return pointer_; }
  void setMousePointer(int pointer) override { pointer_ = pointer; }
  bool shellOpen(const std::filesystem::path& document) override;
  bool interactive() const override { return false; }

 private:
  std::atomic<int> pointer_{0};
};

}  // namespace platform::ui
