#include "platform/ui/controls/Resizer.h"

#include <cmath>

#include "platform/ui/forms/Form.h"

namespace platform::ui {

Resizer::Resizer(Form& form, std::string name, Control* container) : Control(form, std::move(name), container) {
  SetVisible(false);
  auto resized = [this] {
    if (containerWidth() != lastWidth_ || containerHeight() != lastHeight_)
      apply();
  };
  if (container)
    link_ = container->modelChanged.connect(resized);
  else
    link_ = form.on.Resize.connect(resized);
}

Resizer::~Resizer() {
  if (Container())
    Container()->modelChanged.disconnect(link_);
  else
    Parent().on.Resize.disconnect(link_);
}

int Resizer::containerWidth() const {
  return Container() ? Container()->Width() : Parent().ScaleWidth();
}

int Resizer::containerHeight() const {
  return Container() ? Container()->Height() : Parent().ScaleHeight();
}

void Resizer::Start() {
  places_.clear();
  const double w = std::max(1, containerWidth()), h = std::max(1, containerHeight());
  for (Control* c : Parent().controls()) {
    if (c == this || c->Container() != Container())
      continue;
    places_.push_back({c, c->Left() / w, c->Top() / h, c->Width() / w, c->Height() / h});
  }
  lastWidth_ = containerWidth();
  lastHeight_ = containerHeight();
}

void Resizer::apply() {
  if (places_.empty() || applying_)
    return;
  applying_ = true;
  lastWidth_ = containerWidth();
  lastHeight_ = containerHeight();
  const double w = lastWidth_, h = lastHeight_;
  for (const Place& p : places_) {
    p.child->Move(static_cast<int>(std::lround(p.left * w)), static_cast<int>(std::lround(p.top * h)),
                  static_cast<int>(std::lround(p.width * w)), static_cast<int>(std::lround(p.height * h)));
  }
  applying_ = false;
}

}  // namespace platform::ui
