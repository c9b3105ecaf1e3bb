#include "platform/ui/TextBox.h"

#include <algorithm>

namespace platform::ui {

void TextBox::SetText(std::string v) {
  if (maxLength_ > 0 && static_cast<int>(v.size()) > maxLength_)
    v.resize(maxLength_);
  if (v == text_)
    return;
  text_ = std::move(v);
  selStart_ = std::min<int>(selStart_, text_.size());
  selLength_ = 0;
  changed();
  on.Change();
}

void TextBox::SetSelStart(int v) {
  selStart_ = std::clamp<int>(v, 0, text_.size());
  selLength_ = 0;
  changed();
}

void TextBox::SetSelLength(int v) {
  selLength_ = std::clamp<int>(v, 0, text_.size() - selStart_);
  changed();
}

void TextBox::SetSelText(const std::string& v) {
  std::string text = text_.substr(0, selStart_) + v + text_.substr(selStart_ + selLength_);
  int caret = selStart_ + static_cast<int>(v.size());
  SetText(std::move(text));
  selStart_ = std::min<int>(caret, text_.size());
  selLength_ = 0;
}

void TextBox::typeText(const std::string& text) {
  if (locked_ || !Enabled())
    return;
  std::string kept;
  for (char c : text) {
    int ascii = static_cast<unsigned char>(c);
    on.KeyPress(ascii);
    if (ascii == 0)
      continue;
    if (maxLength_ > 0 && static_cast<int>(text_.size() - selLength_ + kept.size()) >= maxLength_)
      break;
    kept += static_cast<char>(ascii);
  }
  if (!kept.empty())
    SetSelText(kept);
}

}  // namespace platform::ui
