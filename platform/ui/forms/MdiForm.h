#pragma once

#include <vector>

#include "platform/ui/forms/Form.h"

namespace platform::ui {

// How Arrange lays out the child windows.
enum class Arrangement { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

// The main window that holds child forms. Closing it asks every child first
// (QueryUnload with FormMdiForm); a child that cancels keeps both open.
class MdiForm : public Form {
 public:
  using Form::Form;

  // Makes child a child window of this form.
  void addChild(Form& child);
  const std::vector<Form*>& children() const { return children_; }
  // The active child, or null.
  Form* ActiveForm() const { return active_; }
  void activate(Form& child);
  // Lays the children out; the renderer shows the arrangement.
  void Arrange(Arrangement how);
  Arrangement lastArrangement() const { return arrangement_; }

  // Unloads the children, then the form itself.
  bool unloadAll(int mode);

 private:
  friend class Form;
  void removeChild(Form* child);

  std::vector<Form*> children_;
  Form* active_ = nullptr;
  Arrangement arrangement_ = Arrangement::Cascade;
};

}  // namespace platform::ui
