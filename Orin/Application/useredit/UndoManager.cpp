#include "Orin/Application/useredit/UndoManager.h"

#include "Orin/Application/tableview/Member.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kModule = "UndoManager";
}  // namespace

UndoManager::UndoManager() {
  TraceFilter().IncrementCount("UndoManager");
}

UndoManager::~UndoManager() {
  // The actions go before the count: they may still refer to the manager's engine.
  m_colUndo.clear();
  m_colRedo.clear();
  TraceFilter().DecrementCount("UndoManager");
}

void UndoManager::UndoAdd(UserActionPtr oContext) {
  Member(kModule, "Sub UndoAdd", [&] {
    if (!oContext || oContext->Count() == 0)
      return;
    m_colUndo.push_back(std::move(oContext));
    events.AfterUndoStackChange();
    DumpStackInfo();
  });
}

void UndoManager::RedoAdd(UserActionPtr oContext) {
  Member(kModule, "Sub RedoAdd", [&] {
    if (!oContext || oContext->Count() == 0)
      return;
    m_colRedo.push_back(std::move(oContext));
    events.AfterRedoStackChange();
    DumpStackInfo();
  });
}

UserActionPtr UndoManager::UndoPop() {
  UserActionPtr action;
  Member(kModule, "Function UndoPop", [&] {
    if (m_colUndo.empty())
      return;
    action = std::move(m_colUndo.back());
    m_colUndo.pop_back();
    events.AfterUndoStackChange();
  });
  return action;
}

UserActionPtr UndoManager::RedoPop() {
  UserActionPtr action;
  Member(kModule, "Function RedoPop", [&] {
    if (m_colRedo.empty())
      return;
    action = std::move(m_colRedo.back());
    m_colRedo.pop_back();
    events.AfterRedoStackChange();
  });
  return action;
}

void UndoManager::Undo() {
  Member(kModule, "Sub Undo", [&] {
    if (m_colUndo.empty())
      return;
    UserActionPtr action = UndoPop();
    // A failure inside the playing ends the playing only; the action moves on.
    action->PlayAsUndo();
    RedoAdd(std::move(action));
  });
}

void UndoManager::Redo() {
  Member(kModule, "Sub Redo", [&] {
    if (m_colRedo.empty())
      return;
    UserActionPtr action = RedoPop();
    action->PlayAsRedo();
    UndoAdd(std::move(action));
  });
}

void UndoManager::UndoAll() {
  Member(kModule, "Sub UndoAll", [&] {
    while (!m_colUndo.empty()) Undo();
  });
}

void UndoManager::UndoClearAll() {
  Member(kModule, "Sub UndoClearAll", [&] {
    m_colUndo.clear();
    events.AfterUndoStackChange();
  });
}

void UndoManager::RedoClearAll() {
  Member(kModule, "Sub RedoClearAll", [&] {
    m_colRedo.clear();
    events.AfterRedoStackChange();
  });
}

std::string UndoManager::Describe() const {
  std::string out;
  auto stack = [&](const char* name, const std::vector<UserActionPtr>& actions) {
    for (std::size_t i = actions.size(); i-- > 0;) {
      out += std::string(name) + " " + std::to_string(actions.size() - i) + ": " +
             modGlobal::UserActionTypeName(actions[i]->ActionType()) + "\n";
      for (const auto& item : actions[i]->UserItems()) out += "  " + item->ToString() + "\n";
    }
  };
  stack("undo", m_colUndo);
  stack("redo", m_colRedo);
  return out;
}

bool UndoManager::IsTableDirty() const {
  for (const auto& action : m_colUndo) {
    switch (action->ActionType()) {
      case UserActionType::InsertKey:
      case UserActionType::DeleteKeyBlank:
      case UserActionType::ReorderRows:
        continue;
      default:
        return true;
    }
  }
  return false;
}

}  // namespace orin::editor
