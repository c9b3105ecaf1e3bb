#include "platform/ui/forms/Form.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/Keys.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/forms/Menu.h"
#include "platform/ui/services/UiServices.h"

namespace platform::ui {

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
  services().formDestroyed(*this);
  if (mdiParent_)
    mdiParent_->removeChild(this);
}

void Form::SetCaption(std::string v) {
  caption_ = std::move(v);
  modelChanged();
}

void Form::SetMaxButton(bool v) {
  if (maxButton_ == v)
    return;
  maxButton_ = v;
  modelChanged();
}

void Form::SetBackColor(int v) {
  if (backColor_ == v)
    return;
  backColor_ = v;
  modelChanged();
}

void Form::Move(int left, int top, int width, int height) {
  if (width < 0 || height < 0)
    return;
  bool resized = width != width_ || height != height_;
  left_ = left, top_ = top, width_ = width, height_ = height;
  modelChanged();
  if (resized && loaded_)
    on.Resize();
}

void Form::SetClientSize(int width, int height) {
  Move(left_, top_, width + 2 * kBorder, height + kCaptionBar + kBorder + (shownMenus().empty() ? 0 : kMenuBar));
}

const std::vector<Menu*>& Form::shownMenus() const {
  static const std::vector<Menu*> none;
  return mdiParent_ ? none : menus_;
}

int Form::ScaleWidth() const {
  return std::max(0, width_ - 2 * kBorder);
}

int Form::ScaleHeight() const {
  return std::max(0, height_ - kCaptionBar - kBorder - (shownMenus().empty() ? 0 : kMenuBar));
}

void Form::SetWindowState(WindowState state) {
  if (state_ == state)
    return;
  state_ = state;
  modelChanged();
  if (loaded_)
    on.Resize();
}

void Form::BringToFront() {
  if (state_ == WindowState::Minimized)
    SetWindowState(WindowState::Normal);
  ++broughtToFront_;
  frontRequested();
}

void Form::Load() {
  if (loaded_)
    return;
  loaded_ = true;
  on.Load();
}

void Form::Show(bool modal) {
  Load();
  if (!loaded_)  // Load may unload the form again
    return;
  visible_ = true;
  modal_ = modal;
  modelChanged();
  on.Activate();
  if (modal && visible_) {
    services().showModal(*this);
    modal_ = false;
  } else if (!modal) {
    services().formShown(*this);
  }
  if (mdiParent_ && visible_)
    mdiParent_->childShown(*this);
}

void Form::Hide() {
  if (!visible_)
    return;
  visible_ = false;
  modelChanged();
  if (mdiParent_)
    mdiParent_->childGone(*this);
}

bool Form::unload(int mode) {
  if (!loaded_)
    return true;
  bool cancel = false;
  on.QueryUnload(cancel, mode);
  if (cancel)
    return false;
  on.Unload(cancel);
  if (cancel)
    return false;
  loaded_ = false;
  visible_ = false;
  modelChanged();
  if (mdiParent_)
    mdiParent_->childGone(*this);
  return true;
}

void Form::PopupMenu(Menu& menu) {
  if (Menu* chosen = services().popupMenu(menu))
    chosen->click();
}

bool Form::pressKey(int keyCode, int shiftMask) {
  if (keyPreview_) {
    on.KeyDown(keyCode, shiftMask);
    if (keyCode == 0)
      return true;  // the preview took it: the focused control does not see it (answered True)
  }
  if (openMenu_) {
    Menu* open = openMenu_;
    openMenu_ = nullptr;
    if (keyCode == keys::Escape)
      return true;
    for (Menu* item : open->items())
      if (item->Visible() && item->mnemonic() == keyCode)
        return item->click();
    return false;
  }
  if (shiftMask == shift::Alt) {
    for (Menu* top : shownMenus()) {
      if (top->Visible() && top->mnemonic() == keyCode) {
        if (top->click() && !top->items().empty())
          openMenu_ = top;
        return true;
      }
    }
    // Alt and the letter after a button caption's "&" press that button.
    for (Control* c : controls_) {
      auto* button = dynamic_cast<CommandButton*>(c);
      if (!button || !button->Visible() || !button->Enabled())
        continue;
      const std::string& caption = button->Caption();
      const auto amp = caption.find('&');
      if (amp != std::string::npos && amp + 1 < caption.size() &&
          std::toupper(static_cast<unsigned char>(caption[amp + 1])) == keyCode) {
        button->click();
        return true;
      }
    }
  }
  // Shortcuts anywhere in the menu tree.
  std::vector<Menu*> pending(shownMenus().begin(), shownMenus().end());
  while (!pending.empty()) {
    Menu* m = pending.back();
    pending.pop_back();
    if (m->ShortcutKey() == keyCode && m->ShortcutShift() == shiftMask && keyCode != 0) {
      // As when the user drops the menu down, its top-level menu opens first: its
      // Click may change the item's state before the item is chosen.
      Menu* top = m;
      while (top->ParentMenu()) top = top->ParentMenu();
      if (top != m && !top->click())
        return false;
      return m->click();
    }
    pending.insert(pending.end(), m->items().begin(), m->items().end());
  }
  return false;
}

bool Form::pressDialogKey(int keyCode) {
  if (keyCode != keys::Return && keyCode != keys::Escape)
    return false;
  for (Control* c : controls_) {
    auto* button = dynamic_cast<CommandButton*>(c);
    if (!button || !button->Visible() || !button->Enabled())
      continue;
    if (keyCode == keys::Return ? button->Default() : button->Cancel()) {
      button->click();
      return true;
    }
  }
  return false;
}

Control* Form::control(std::string_view name) const {
  for (Control* c : controls_)
    if (c->Name() == name)
      return c;
  return nullptr;
}

void Form::removeControl(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

}  // namespace platform::ui
