#pragma once

#include <utility>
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
  // Lays the children out inside the client area; the renderer shows the arrangement.
  // Cascade starts over at the top left corner where the next window would reach past
  // the area's right or bottom edge.
  void Arrange(Arrangement how);
  // The client area in which the children lie, in twips: below the controls that span the
  // form's width along its top edge (a toolbar), above those along its bottom edge (a
  // status bar). Children's positions count from its top left corner.
  int ClientTop() const;
  int ClientHeight() const;
  Arrangement lastArrangement() const { return arrangement_; }

  // Unloads the children, then the form itself.
  bool unloadAll(int mode);

  // While the active child is shown and has menus, its menus take the menu bar
  // (and the keys); otherwise the form's own.
  const std::vector<Menu*>& shownMenus() const override;

 private:
  friend class Form;
  void removeChild(Form* child);
  // A child was shown: it becomes the active one.
  void childShown(Form& child);
  // A child was hidden or unloaded: the last child still shown becomes active.
  void childGone(Form& child);

  // The cascade spot of the k-th window of that size: k steps down and right, counted
  // again from the corner where the window would reach past the client area.
  std::pair<int, int> cascadeSpot(int k, int width, int height) const;

  std::vector<Form*> children_;
  std::vector<Form*> placed_;  // the children shown once, placed at their cascade spot
  int nextSpot_ = 0;
  Form* active_ = nullptr;
  Arrangement arrangement_ = Arrangement::Cascade;
};

}  // namespace platform::ui
