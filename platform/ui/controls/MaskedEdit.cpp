#include "platform/ui/controls/MaskedEdit.h"

namespace platform::ui {

void MaskedEdit::SetMask(std::string mask) {
  mask_ = std::move(mask);
  SetMaxLength(static_cast<int>(mask_.size()));
  changed();
}

bool MaskedEdit::fits(const std::string& text) const {
  if (mask_.empty())
    return true;
  if (text.size() > mask_.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (mask_[i] == '9' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != mask_[i])
      return false;
  }
  return true;
}

}  // namespace platform::ui
