#pragma once

#include <vector>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// Keeps the children of a container (or of the form, without one) in proportion
// when the container is resized. Start records each child's place as fractions
// of the container's size; every later resize places each child at the same
// fractions, rounded to whole twips. It has no face.
class Resizer : public Control {
 public:
  Resizer(Form& form, std::string name, Control* container = nullptr);
  ~Resizer() override;

  // Records the children's places against the container's present size.
  void Start();
  // Places the children for the container's present size (called on every
  // resize once started).
  void apply();
  bool started() const { return !places_.empty(); }

 private:
  struct Place {
    Control* child;
    double left, top, width, height;
  };
  int containerWidth() const;
  int containerHeight() const;

  std::vector<Place> places_;
  int link_ = 0;
  int lastWidth_ = -1, lastHeight_ = -1;
  bool applying_ = false;
};

}  // namespace platform::ui
