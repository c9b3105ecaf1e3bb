#pragma once

// The undo and redo history of one table view: two stacks of closed user
// actions, the newest last. It only moves actions between the stacks and asks
// each to play itself; it knows nothing of grids. Counts are 32-bit, so any
// number of actions and items moves whole. Counted "UndoManager". UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Orin/Application/useredit/UserAction.h"
#include "platform/ui/Event.h"

namespace orin::editor {

class UndoManager {
 public:
  UndoManager();
  ~UndoManager();
  UndoManager(const UndoManager&) = delete;
  UndoManager& operator=(const UndoManager&) = delete;

  struct Events {
    platform::ui::Event<> AfterRedoStackChange;
    platform::ui::Event<> AfterUndoStackChange;
  } events;

  // Pushes the action when it holds at least one item; an empty one is dropped.
  void UndoAdd(UserActionPtr oContext);
  void RedoAdd(UserActionPtr oContext);
  // The newest action of the stack taken off; none (and no event) when empty.
  UserActionPtr UndoPop();
  UserActionPtr RedoPop();
  void Undo();
  void Redo();
  void UndoAll();
  void UndoClearAll();
  void RedoClearAll();
  int32_t UndoCount() const { return static_cast<int32_t>(m_colUndo.size()); }
  int32_t RedoCount() const { return static_cast<int32_t>(m_colRedo.size()); }
  // True when the undo stack holds an action other than InsertKey,
  // DeleteKeyBlank and ReorderRows actions.
  bool IsTableDirty() const;
  // A diagnostic hook after every push; it writes nothing.
  void DumpStackInfo() {}

  // Both stacks as text, newest first: "undo 1:    GridEdit" then one line per
  // item ("  RowStatusChg @ (1,1) Change: 0 -> 1"), then the redo stack alike.
  std::string Describe() const;

  // The stacks, oldest first.
  const std::vector<UserActionPtr>& UndoStack() const { return m_colUndo; }
  const std::vector<UserActionPtr>& RedoStack() const { return m_colRedo; }

 private:
  std::vector<UserActionPtr> m_colUndo;
  std::vector<UserActionPtr> m_colRedo;
};

}  // namespace orin::editor
