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

int MdiForm::ClientTop() const {
  int top = 0;
  for (Control* c : controls())
    if (!c->Container() && c->Visible() && c->Height() > 0 && c->Width() >= ScaleWidth() && c->Top() <= 0)
      top = std::max(top, c->Top() + c->Height());
  return top;
}

int MdiForm::ClientHeight() const {
  const int height = ScaleHeight();
  int bottom = 0;
  for (Control* c : controls())
    if (!c->Container() && c->Visible() && c->Height() > 0 && c->Width() >= ScaleWidth() && c->Top() > 0 &&
        c->Top() + c->Height() >= height)
      bottom = std::max(bottom, height - c->Top());
  return std::max(0, height - ClientTop() - bottom);
}

std::pair<int, int> MdiForm::cascadeSpot(int k, int width, int height) const {
  const int step = kCaptionBar;
  const int across = (ScaleWidth() - width) / step + 1;
  const int down = (ClientHeight() - height) / step + 1;
  const int spots = std::max(1, std::min(across, down));
  const int at = (k % spots) * step;
  return {at, at};
}

void MdiForm::Arrange(Arrangement how) {
  arrangement_ = how;
  const int width = ScaleWidth(), height = ClientHeight();
  int i = 0;
  int count = 0;
  for (Form* child : children_) count += child->Visible() ? 1 : 0;
  for (Form* child : children_) {
    if (!child->Visible())
      continue;
    switch (how) {
      case Arrangement::Cascade: {
        const auto [left, top] = cascadeSpot(i, width * 3 / 4, height * 3 / 4);
        child->Move(left, top, width * 3 / 4, height * 3 / 4);
        break;
      }
      case Arrangement::TileHorizontal:
        child->Move(0, i * height / count, width, height / count);
        break;
      case Arrangement::TileVertical:
        child->Move(i * width / count, 0, width / count, height);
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
  placed_.erase(std::remove(placed_.begin(), placed_.end(), child), placed_.end());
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
  // A window shown for the first time takes the next cascade spot, wholly inside the area.
  if (std::find(placed_.begin(), placed_.end(), &child) == placed_.end()) {
    placed_.push_back(&child);
    const auto [left, top] = cascadeSpot(nextSpot_++, child.Width(), child.Height());
    child.Move(left, top, child.Width(), child.Height());
  }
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
