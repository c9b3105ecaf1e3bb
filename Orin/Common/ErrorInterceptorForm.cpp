#include "Orin/Common/ErrorInterceptorForm.h"

#include "platform/ui/UiServices.h"

namespace orin::common {

void ErrorInterceptorForm::Load() {
  auto& ui = platform::ui::services();
  savedPointer_ = ui.mousePointer();
  ui.setMousePointer(0);
  loaded_ = true;
  visible_ = true;
  explanation_.clear();
}

void ErrorInterceptorForm::closedByUser() { Close(); }

void ErrorInterceptorForm::Close() {
  if (!loaded_) return;
  platform::ui::services().setMousePointer(savedPointer_);
  loaded_ = false;
  visible_ = false;
  explanation_.clear();
}

}  // namespace orin::common
