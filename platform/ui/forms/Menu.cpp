#include "platform/ui/forms/Menu.h"

#include "platform/ui/forms/Form.h"
#include "platform/ui/Keys.h"

namespace platform::ui {

Menu::Menu(Form& form, std::string name, std::string caption, Menu* parent)
    : form_(form), name_(std::move(name)), caption_(std::move(caption)), parent_(parent) {
  if (parent_)
    parent_->items_.push_back(this);
  else
    form_.addMenu(this);
}

// Made here once, not in every source that gives a form a menu.
Menu::~Menu() = default;

void Menu::SetCaption(std::string v) {
  caption_ = std::move(v);
  modelChanged();
}

void Menu::SetChecked(bool v) {
  checked_ = v;
  modelChanged();
}

void Menu::SetEnabled(bool v) {
  enabled_ = v;
  modelChanged();
}

void Menu::SetVisible(bool v) {
  visible_ = v;
  modelChanged();
}

std::string Menu::shortcutText() const {
  if (shortcutKey_ == 0)
    return {};
  std::string text;
  if (shortcutShift_ & shift::Ctrl)
    text += "Ctrl+";
  if (shortcutShift_ & shift::Alt)
    text += "Alt+";
  if (shortcutShift_ & shift::Shift)
    text += "Shift+";
  if (shortcutKey_ >= keys::F1 && shortcutKey_ <= keys::F12)
    return text + "F" + std::to_string(shortcutKey_ - keys::F1 + 1);
  if (shortcutKey_ == keys::Delete)
    return text + "Del";
  if (shortcutKey_ == keys::Insert)
    return text + "Ins";
  return text + static_cast<char>(shortcutKey_);
}

char Menu::mnemonic() const {
  for (std::size_t i = 0; i + 1 < caption_.size(); ++i) {
    if (caption_[i] != '&')
      continue;
    if (caption_[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(keys::letter(caption_[i + 1]));
  }
  return 0;
}

std::string Menu::plainCaption() const {
  std::string text;
  for (std::size_t i = 0; i < caption_.size(); ++i) {
    if (caption_[i] == '&' && i + 1 < caption_.size())
      ++i;
    text += caption_[i];
  }
  return text;
}

bool Menu::click() {
  for (const Menu* m = this; m; m = m->parent_)
    if (!m->enabled_ || !m->visible_)
      return false;
  if (isSeparator())
    return false;
  on.Click();
  return true;
}

}  // namespace platform::ui
