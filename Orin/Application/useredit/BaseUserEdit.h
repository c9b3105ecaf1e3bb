#pragma once

// The grid editing engine of a table view, as far as the table-view framework
// calls it: bound to its view, grid and window at the end of every fill and let
// go of at the start of the next, it answers the window's commands (Apply,
// Print, the column fitting), tells the table manager when its window is
// activated and lets go of everything when the window closes. The editing
// itself (edits, clipboard, rows, fill, sort, undo) comes with the rest of the
// class. UI thread only.

#include <memory>

#include "Orin/Application/shell/Commands.h"
#include "platform/ui/Event.h"

namespace orin::editor {

class BaseView;
class frmView;

class BaseUserEdit {
 public:
  BaseUserEdit();
  ~BaseUserEdit();
  BaseUserEdit(const BaseUserEdit&) = delete;
  BaseUserEdit& operator=(const BaseUserEdit&) = delete;

  // Binds the engine to the view, the view's grid and the window frm.
  void Initialize(BaseView& oBaseView, frmView& frm);
  // Lets go of the view, its grid and its window.
  void ClearReferences();
  // Undoes every recorded action; nothing is recorded while no undo manager exists.
  void UndoAllChanges();

  // Whether the engine can carry the command out now.
  bool CanDoCommand(UserCommand eCmd);
  // Carries the command out; "Cannot execute <command>" and False when it cannot.
  bool DoCommand(UserCommand eCmd);

  bool IsBound() const { return !view_.expired(); }

  struct Events {
    platform::ui::Event<int> OnExtraButton;  // nButton, raised on to the view
  } events;

 private:
  void disconnect();

  std::weak_ptr<BaseView> view_;
  std::weak_ptr<frmView> form_;
  int onActivate_ = 0, onShutdown_ = 0, onCanDo_ = 0, onCommand_ = 0, onExtra_ = 0;
};

}  // namespace orin::editor
