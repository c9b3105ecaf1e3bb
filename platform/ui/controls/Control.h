#pragma once

#include <string>

#include "platform/ui/Event.h"

namespace platform::ui {

class Form;

// What every control of a form has: its name, its place in twips (within its
// container, or the form's client area), visibility, enabled state, tool tip and
// tag. A control registers itself with its form, which lists it for renderers;
// it lives as long as the form that holds it.
class Control {
 public:
  Control(Form& form, std::string name, Control* container = nullptr);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  const std::string& Name() const { return name_; }
  Form& Parent() const { return form_; }
  Control* Container() const { return container_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void SetWidth(int v) { Move(left_, top_, v, height_); }
  void SetHeight(int v) { Move(left_, top_, width_, v); }
  // Negative sizes are refused (the control keeps its size), as the original refused them.
  void Move(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool v) { set(visible_, v); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { set(enabled_, v); }
  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(std::string v) { set(toolTip_, std::move(v)); }
  // Whether the control's text is drawn in a fixed-pitch font (columns of text line up).
  bool FixedPitch() const { return fixedPitch_; }
  void SetFixedPitch(bool v) { set(fixedPitch_, v); }
  // 0 brings the control above its siblings, 1 below them. The form's control
  // order is the drawing order (the last drawn on top, and clicked first).
  void ZOrder(int position = 0);
  // Counts the ZOrder calls, so a renderer restacks its widget once per call.
  int zOrderChanges() const { return zOrderChanges_; }
  int zOrderPosition() const { return zOrderPosition_; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string v) { tag_ = std::move(v); }

  // Raised after any change a renderer shows; renderers repaint from the model.
  Event<> modelChanged;

 protected:
  template <class T>
  void set(T& member, T value) {
    if (member == value)
      return;
    member = std::move(value);
    modelChanged();
  }
  void changed() { modelChanged(); }

 private:
  Form& form_;
  std::string name_;
  Control* container_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string toolTip_;
  bool fixedPitch_ = false;
  std::string tag_;
  int zOrderChanges_ = 0;
  int zOrderPosition_ = 0;
};

}  // namespace platform::ui
