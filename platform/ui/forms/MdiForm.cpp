#include "platform/ui/forms/MdiForm.h"

#include <algorithm>

namespace platform::ui {

void MdiForm::addChild(Form& child) {
  if (child.mdiParent_ == this)
    return;
  child.mdiParent_ = this;
  children_.push_back(&child);
  active_ = &child;
  modelChanged();
}

void MdiForm::activate(Form& child) {
  if (child.mdiParent_ != this)
    return;
  active_ = &child;
  modelChanged();
  child.on.Activate();
}

void MdiForm::Arrange(Arrangement how) {
  arrangement_ = how;
  int step = kCaptionBar;
  int i = 0;
  int count = static_cast<int>(children_.size());
  for (Form* child : children_) {
    if (!child->Visible())
      continue;
    switch (how) {
      case Arrangement::Cascade:
        child->Move(i * step, i * step, ScaleWidth() * 3 / 4, ScaleHeight() * 3 / 4);
        break;
      case Arrangement::TileHorizontal:
        child->Move(0, i * ScaleHeight() / count, ScaleWidth(), ScaleHeight() / count);
        break;
      case Arrangement::TileVertical:
        child->Move(i * ScaleWidth() / count, 0, ScaleWidth() / count, ScaleHeight());
        break;
      case Arrangement::ArrangeIcons:
        break;
    }
    ++i;
  }
  modelChanged();
}

bool MdiForm::unloadAll(int mode) {
  auto children = children_;
  for (Form* child : children)
    if (!child->unload(unloadMode::FormMdiForm))
      return false;
  return unload(mode);
}

void MdiForm::removeChild(Form* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  if (active_ == child) {
    active_ = children_.empty() ? nullptr : children_.back();
    modelChanged();
  }
}

const std::vector<Menu*>& MdiForm::shownMenus() const {
  if (active_ && active_->Loaded() && active_->Visible() && !active_->menus().empty())
    return active_->menus();
  return Form::shownMenus();
}

void MdiForm::childShown(Form& child) {
  active_ = &child;
  modelChanged();
}

void MdiForm::childGone(Form& child) {
  if (active_ != &child)
    return;
  active_ = nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (*it != &child && (*it)->Loaded() && (*it)->Visible()) {
      active_ = *it;
      break;
    }
  }
  modelChanged();
}

}  // namespace platform::ui
