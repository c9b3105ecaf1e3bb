#pragma once

#include <string>
#include <vector>

#include "platform/ui/Event.h"

namespace platform::ui {

class Form;

// A menu item of a form: a top-level menu of the menu bar or an item below
// another one. A caption of "-" makes a separator; "&" marks the mnemonic.
class Menu {
 public:
  Menu(Form& form, std::string name, std::string caption, Menu* parent = nullptr);
  Menu(const Menu&) = delete;
  ~Menu();
  Menu& operator=(const Menu&) = delete;

  const std::string& Name() const { return name_; }
  Menu* ParentMenu() const { return parent_; }
  const std::vector<Menu*>& items() const { return items_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // The shortcut key: a key code and Shift mask; key code 0 for none.
  void SetShortcut(int keyCode, int shift) { shortcutKey_ = keyCode, shortcutShift_ = shift; }
  int ShortcutKey() const { return shortcutKey_; }
  int ShortcutShift() const { return shortcutShift_; }
  // "Ctrl+S", "F5", or "" without a shortcut.
  std::string shortcutText() const;

  bool isSeparator() const { return caption_ == "-"; }
  // The upper-case letter after "&", or 0.
  char mnemonic() const;
  // The caption without the mnemonic mark ("&&" gives "&").
  std::string plainCaption() const;

  // The user chooses the item (or opens a top-level menu): Click, unless it is
  // disabled, hidden or a separator. False when nothing was raised.
  bool click();

  struct Events {
    Event<> Click;
  } on;
  // Raised after any change a renderer shows.
  Event<> modelChanged;

 private:
  Form& form_;
  std::string name_;
  std::string caption_;
  Menu* parent_;
  std::vector<Menu*> items_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  int shortcutKey_ = 0;
  int shortcutShift_ = 0;
};

}  // namespace platform::ui
