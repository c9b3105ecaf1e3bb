// The grid editing engine's commands: whether each is available, carrying them
// out, the help line and the column dialog on request.

#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/PointerScope.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::kEngineModule;
using detail::Member;
using detail::PointerScope;

namespace {

// The context commands behave as their Edit-menu twins.
UserCommand twinOf(UserCommand c) {
  switch (c) {
    case UserCommand::CTX_CUT:
      return UserCommand::CUT;
    case UserCommand::CTX_COPY:
      return UserCommand::COPY;
    case UserCommand::CTX_PASTE:
      return UserCommand::PASTE;
    case UserCommand::CTX_DELETE:
      return UserCommand::DELETE;
    case UserCommand::CTX_INSERTROWS:
      return UserCommand::INSERTROWS;
    case UserCommand::CTX_ADDROWS:
      return UserCommand::ADDROWS;
    case UserCommand::CTX_FILLDOWN:
      return UserCommand::FILLDOWN;
    case UserCommand::CTX_FILLRIGHT:
      return UserCommand::FILLRIGHT;
    case UserCommand::CTX_INCREMENTDOWN:
      return UserCommand::INCREMENTDOWN;
    case UserCommand::CTX_INCREMENTRIGHT:
      return UserCommand::INCREMENTRIGHT;
    default:
      return c;
  }
}

}  // namespace

bool BaseUserEdit::probe(bool down, bool bIncrementable) {
  if (down ? m_nSelBottomRow - m_nSelTopRow < 1 : m_nSelRightCol - m_nSelLeftCol < 1)
    return false;
  Grid& g = *grid();
  const int32_t last = view()->LastRow();
  const int32_t top = std::min(down ? m_nSelTopRow + 1 : m_nSelTopRow, last);
  const int32_t bottom = std::min(m_nSelBottomRow, last);
  const int32_t left = down ? m_nSelLeftCol : m_nSelLeftCol + 1;
  const bool quiet = m_bSelectionQuiet;
  m_bSelectionQuiet = true;
  g.Select(top, left, bottom, m_nSelRightCol);
  const int16_t editable = Editability(-1, -1, bIncrementable);
  SelectionRestore();
  m_bSelectionQuiet = quiet;
  return editable != 0;
}

bool BaseUserEdit::CanDoCommand(UserCommand eCmd) {
  return Member(kEngineModule, "Function CanDoCommand", false, [&] {
    BaseView* v = view();
    switch (twinOf(eCmd)) {
      case UserCommand::PRINT:
      case UserCommand::CLOSE:
      case UserCommand::BEFOREFIND:
      case UserCommand::AFTERFIND:
        return true;
      case UserCommand::UNDO:
        return m_oUndoMan && m_oUndoMan->UndoCount() > 0 && WritePermission();
      case UserCommand::REDO:
        return m_oUndoMan && m_oUndoMan->RedoCount() > 0 && WritePermission();
      case UserCommand::COPY:
        return m_nSelCells > 0;
      case UserCommand::INSERTROWS:
      case UserCommand::ADDROWS:
        return v->CanInsertRows() && (v->MaximumRows() == 0 || v->LastRow() < v->MaximumRows());
      case UserCommand::FILLDOWN:
        return probe(true, false);
      case UserCommand::INCREMENTDOWN:
        return probe(true, true);
      case UserCommand::FILLRIGHT:
        return probe(false, false);
      case UserCommand::INCREMENTRIGHT:
        return probe(false, true);
      case UserCommand::CTX_SORT_ASCENDING:
      case UserCommand::CTX_SORT_DESCENDING:
      case UserCommand::CTX_AUTOWIDTH:
        return m_nSelWholeCols > 0;
      case UserCommand::APPLY:
        return v->IsTableDirty();
      case UserCommand::DELETEROWS:
        return m_nSelWholeRows > 0 && v->CanDeleteRows();
      default:  // CUT, PASTE, DELETE and every other value
        return Editability() != 0;
    }
  });
}

bool BaseUserEdit::DoCommand(UserCommand eCmd) {
  return Member(kEngineModule, "Function DoCommand", false, [&]() -> bool {
    TraceFilter().Assert(!view_.expired(), "BaseView is Nothing");
    BaseView* v = view();
    // Apply takes what the user has typed: an open edit ends first, which may
    // make the view dirty.
    if (eCmd == UserCommand::APPLY)
      EditModeExit();
    const std::string name = modGlobal::UserCommandString(eCmd);
    const UserCommand cmd = twinOf(eCmd);
    if (!CanDoCommand(eCmd)) {
      TraceFilter().AddMessage("Cannot execute " + name, orin::logger::Icon_Information, detail::kMaskCommand);
      return false;
    }
    TraceFilter().AddMessage("Executing " + name, orin::logger::Icon_Information, detail::kMaskCommand);
    EditModeExit();
    PointerScope busy(detail::kHourglass);
    switch (cmd) {
      case UserCommand::PRINT:
        busy.restore();
        if (v->Form && platform::ui::services().printerDialog({}))
          grid()->PrintGrid(v->Form->Caption());
        return true;
      case UserCommand::UNDO:
      case UserCommand::REDO:
        TraceFilter().Assert(m_oUndoMan != nullptr, "m_oUndoMan is Nothing");
        if (!m_oUndoMan || !WritePermission())
          return false;
        if (cmd == UserCommand::UNDO)
          m_oUndoMan->Undo();
        else
          m_oUndoMan->Redo();
        if (m_oUndoMan)
          v->SetIsTableDirty(m_oUndoMan->IsTableDirty());
        return true;
      case UserCommand::DELETE:
        OnDeleteKey();
        return true;
      case UserCommand::CUT:
        ClipCutOfSel();
        return true;
      case UserCommand::COPY:
        ClipCopyOfSel();
        return true;
      case UserCommand::PASTE:
        ClipPasteOfSel();
        return true;
      case UserCommand::ADDROWS:
        AddRows();
        return true;
      case UserCommand::FILLDOWN:
        FillDown();
        return true;
      case UserCommand::FILLRIGHT:
        FillRight();
        return true;
      case UserCommand::INCREMENTDOWN:
        IncrementDown();
        return true;
      case UserCommand::INCREMENTRIGHT:
        IncrementRight();
        return true;
      case UserCommand::INSERTROWS:
        OnInsertKey();
        return true;
      case UserCommand::CTX_SORT_ASCENDING:
        ColumnSort(1);
        return true;
      case UserCommand::CTX_SORT_DESCENDING:
        ColumnSort(2);
        return true;
      case UserCommand::CTX_AUTOWIDTH:
        v->AutoSizeCols(grid()->Col(), grid()->ColSel());
        return true;
      case UserCommand::APPLY: {
        const bool quiet = m_bSelectionQuiet;
        m_bSelectionQuiet = true;
        const bool committed = v->OnCommit();
        m_bSelectionQuiet = quiet;
        return committed;
      }
      case UserCommand::BEFOREFIND:
        m_bFindActive = true;
        return true;
      case UserCommand::AFTERFIND:
        m_bFindActive = false;
        return true;
      default:
        return true;
    }
  });
}

void BaseUserEdit::DisplayHelpMessage() {
  Member(kEngineModule, "Sub DisplayHelpMessage", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    std::string sMessage;
    if (g.Col() == g.ColSel() && g.Col() != 0 && g.Col() <= v->FieldCount()) {
      auto field = v->FieldByColumn(g.Col());
      int32_t property = field ? field->PropertyId() : 0;
      int32_t row = g.Row() == g.RowSel() && g.Row() != 0 ? g.Row() : 0;
      events.DoHelpMessage(sMessage, property, row);
    }
    if (v->Form && v->Form->txtHelp.Text() != sMessage)
      v->Form->txtHelp.SetText(sMessage);
  });
}

void BaseUserEdit::ColDialog() {
  Member(kEngineModule, "Sub ColDialog", [&] {
    Grid& g = *grid();
    auto dialog = view()->ColumnEditor(g.Col());
    if (!dialog)
      return;
    dialog->ShowModal();
    const std::string tag = dialog->Tag();
    if (!tag.empty())
      SetCellRC(g.Row(), g.Col(), VALUE_TYPE_TEXT, true, Value(tag));
    g.Select(0, g.Col(), 0, g.Col());
  });
}

}  // namespace orin::editor
