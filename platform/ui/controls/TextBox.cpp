#include "platform/ui/controls/TextBox.h"

#include <algorithm>

#include "platform/ui/Keys.h"

namespace platform::ui {

TextBox::~TextBox() = default;

void TextBox::SetText(std::string v) {
  if (!fits(v))
    return;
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
    const std::string candidate =
        text_.substr(0, selStart_) + kept + static_cast<char>(ascii) + text_.substr(selStart_ + selLength_);
    if (!fits(candidate))
      continue;
    kept += static_cast<char>(ascii);
  }
  if (!kept.empty())
    SetSelText(kept);
}

}  // namespace platform::ui

namespace platform::ui {

void TextBox::pressKey(int keyCode, int shiftMask) {
  if (!Enabled())
    return;
  const int length = static_cast<int>(text_.size());
  auto moveCaret = [&](int to) {
    to = std::clamp(to, 0, length);
    if (shiftMask & shift::Shift) {
      if (selLength_ == 0)
        anchor_ = selStart_;
      selStart_ = std::min(anchor_, to);
      selLength_ = std::abs(to - anchor_);
    } else {
      selStart_ = to;
      selLength_ = 0;
    }
    changed();
  };
  const int caret = selLength_ > 0 && selStart_ < anchor_ ? selStart_ : selStart_ + selLength_;
  switch (keyCode) {
    case keys::Left:
      moveCaret(caret - 1);
      return;
    case keys::Right:
      moveCaret(caret + 1);
      return;
    case keys::Home:
      moveCaret(0);
      return;
    case keys::End:
      moveCaret(length);
      return;
    default:
      break;
  }
  if (locked_)
    return;
  if (keyCode == keys::Back) {
    int ascii = 8;
    on.KeyPress(ascii);
    if (ascii == 0)
      return;
    if (selLength_ == 0 && selStart_ > 0) {
      --selStart_;
      selLength_ = 1;
    }
    SetSelText({});
  } else if (keyCode == keys::Delete) {
    if (selLength_ == 0 && selStart_ < length)
      selLength_ = 1;
    SetSelText({});
  } else if (keyCode == keys::Return && multiLine_) {
    int ascii = 13;
    on.KeyPress(ascii);
    if (ascii != 0 && (maxLength_ == 0 || static_cast<int>(text_.size()) - selLength_ + 2 <= maxLength_))
      SetSelText("\r\n");
  }
}

}  // namespace platform::ui
