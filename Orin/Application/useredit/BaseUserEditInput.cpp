// The grid editing engine's input: the key map of the window and the grid,
// typing in the cell editor, the start and validation of an edit, Tab, Enter,
// Insert and Delete, the mouse, the selection record and the editability rule.

#include <algorithm>
#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Fail;
using detail::kEngineModule;
using detail::Member;
namespace keys = platform::ui::keys;
namespace shift = platform::ui::shift;

namespace {

constexpr int kF11 = 122;
constexpr int kF12 = 123;

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

void BaseUserEdit::LogSpecialKeyCode(int KeyCode, int Shift, const std::string& sComment) {
  std::string name;
  switch (KeyCode) {
    case keys::Delete: name = "DELETE"; break;
    case keys::Down: name = "DOWN"; break;
    case keys::End: name = "END"; break;
    case keys::Escape: name = "ESCAPE"; break;
    case keys::Home: name = "HOME"; break;
    case keys::Insert: name = "INSERT"; break;
    case keys::Left: name = "LEFT"; break;
    case keys::PageDown: name = "PAGEDOWN"; break;
    case keys::PageUp: name = "PAGEUP"; break;
    case keys::Return: name = "RETURN"; break;
    case keys::Right: name = "RIGHT"; break;
    case keys::Tab: name = "TAB"; break;
    case keys::Up: name = "UP"; break;
    default:
      if (KeyCode >= 112 && KeyCode <= 127)
        name = "F" + std::to_string(KeyCode - 111);
      else
        return;
  }
  if (Shift == shift::Shift)
    name = "Shift+" + name;
  TraceFilter().AddMessage(name + " key (" + std::to_string(KeyCode) + ") pressed (" + sComment + ")",
                           orin::logger::Icon_Information, detail::kMaskSpecialKey);
}

void BaseUserEdit::Form_KeyDown(int& KeyCode, int Shift) {
  Member(kEngineModule, "Sub Form_KeyDown", [&] {
    LogSpecialKeyCode(KeyCode, Shift, "Form Event");
    // Keys typed into the cell editor are the editor's own (FlexGrid_KeyDownEdit).
    if (InEditMode())
      return;
    if (KeyCode == keys::Back && (Shift & shift::Alt)) {
      KeyCode = 0;
      DoCommand(UserCommand::UNDO);
    } else if (KeyCode == keys::Return) {
      OnEnterKey(KeyCode);
      KeyCode = 0;
    }
  });
}

void BaseUserEdit::FlexGrid_KeyDown(int& KeyCode, int Shift) {
  Member(kEngineModule, "Sub FlexGrid_KeyDown", [&] {
    LogSpecialKeyCode(KeyCode, Shift, "FlexGrid Event");
    if (KeyCode == kF11) {
      m_nBackDoorState = 1;
    } else if (KeyCode == kF12) {
      m_nBackDoorState = m_nBackDoorState == 1 ? 2 : 0;
    } else {
      if (m_nBackDoorState == 2)
        BackDoorRequest(KeyCode, Shift);
      m_nBackDoorState = 0;
    }
    switch (KeyCode) {
      case keys::Back:
        KeyCode = 0;
        if (Shift & shift::Alt)
          DoCommand(UserCommand::UNDO);
        break;
      case keys::Delete:
        KeyCode = 0;
        DoCommand((Shift & shift::Shift) ? UserCommand::CUT : UserCommand::DELETE);
        break;
      case keys::Insert:
        KeyCode = 0;
        DoCommand((Shift & shift::Shift)  ? UserCommand::PASTE
                  : (Shift & shift::Ctrl) ? UserCommand::COPY
                                          : UserCommand::INSERTROWS);
        break;
      case keys::Tab:
        KeyCode = OnTabKey(Shift & shift::Shift);
        break;
      default:
        break;
    }
    if ((Shift & shift::Ctrl) && (Shift & shift::Shift)) {
      if (KeyCode == keys::letter('D'))
        DoCommand(UserCommand::INCREMENTDOWN);
      else if (KeyCode == keys::letter('R'))
        DoCommand(UserCommand::INCREMENTRIGHT);
    }
  });
}

void BaseUserEdit::FlexGrid_KeyDownEdit(int32_t, int32_t, int& KeyCode, int Shift) {
  Member(kEngineModule, "Sub FlexGrid_KeyDownEdit", [&] {
    LogSpecialKeyCode(KeyCode, Shift, "FlexGrid Event");
    switch (KeyCode) {
      case keys::Tab:
        m_nEditKeyCode = keys::Tab;
        KeyCode = OnTabKey(Shift & shift::Shift);
        break;
      case keys::Return:
        m_nEditKeyCode = keys::Return;
        OnEnterKey(KeyCode);
        break;
      case keys::Escape:
        // The grid drops the edit without validating it: the edit's action ends empty.
        m_nEditKeyCode = 0;
        if (m_bRecording)
          UserActionEnd();
        break;
      default:
        break;
    }
  });
}

void BaseUserEdit::FlexGrid_KeyPressEdit(int32_t, int32_t Col, int& KeyAscii) {
  Member(kEngineModule, "Sub FlexGrid_KeyPressEdit", [&] {
    // Every printable character is tested, those above 127 too: a typed text
    // meets the same mask as a pasted one.
    if (KeyAscii != keys::Back && KeyAscii < 32)
      return;
    Grid& g = *grid();
    int p = g.EditSelStart();
    int n = g.EditSelLength();
    std::string inserted;
    if (KeyAscii == keys::Back) {
      if (p == 0)
        return;
      p -= 1;
      n = 1;
    } else {
      inserted = std::string(1, static_cast<char>(KeyAscii));
    }
    const std::string& text = g.EditText();
    const std::size_t tail = static_cast<std::size_t>(std::max(0, static_cast<int>(text.size()) - p - n));
    const std::string candidate = text.substr(0, static_cast<std::size_t>(p)) + inserted + text.substr(text.size() - tail);
    auto field = view()->FieldByColumn(Col);
    if (!field)
      return;
    std::string reason;
    if (!modGlobal::IsValidLengthAndMask(candidate, field->MaxLength(), m_sEditMask, reason))
      KeyAscii = 0;
  });
}

void BaseUserEdit::FlexGrid_StartEdit(int32_t Row, int32_t Col, bool& Cancel) {
  Member(kEngineModule, "Sub FlexGrid_StartEdit", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    if (Editability(Row, Col) != 1) {
      platform::ui::services().beep();
      Cancel = true;
      return;
    }
    const int rows = g.Rows();
    if (!UserActionBegin(UserActionType::GridEdit)) {
      Cancel = true;
      return;
    }
    if (g.Rows() < rows) {
      UserActionEnd();
      Cancel = true;
      return;
    }
    auto field = v->FieldByColumn(Col);
    if (!field)
      Fail("No field in column " + std::to_string(Col));
    m_sStartEditText = orin::model::ToText(field->Value(g, Row, VALUE_TYPE_TEXT));
    m_vStartEditValue = CellRC(Row, Col, VALUE_TYPE_DATA, false);
    m_sEditMask = field->EditMask();
    field->BeforeEdit(g);
    if (auto dialog = v->ColumnEditor(Col)) {
      dialog->SetCurrentText(orin::model::ToText(CellRC(Row, Col, VALUE_TYPE_TEXT, false)));
      dialog->ShowModal();
      const std::string tag = dialog->Tag();
      if (!tag.empty())
        SetCellRC(Row, Col, VALUE_TYPE_TEXT, true, Value(tag));
      Cancel = true;
      UserActionEnd();
    }
  });
}

void BaseUserEdit::FlexGrid_CellButtonClick(int32_t Row, int32_t Col) {
  Member(kEngineModule, "Sub FlexGrid_CellButtonClick", [&] {
    if (!view()->ColumnEditor(Col))
      return;
    bool cancel = false;
    FlexGrid_StartEdit(Row, Col, cancel);
  });
}

void BaseUserEdit::FlexGrid_ValidateEdit(int32_t Row, int32_t Col, bool& Cancel) {
  Member(kEngineModule, "Sub FlexGrid_ValidateEdit", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    auto refuse = [&] {
      Cancel = true;
      m_nEditKeyCode = 0;
      if (m_bRecording)
        UserActionEnd();
    };
    // Text that reached the editor without keys meets the column's length and
    // mask as typed text does; a list entry's own text (a pick) is no typed text.
    const auto entries = g.listEditable(Col) ? g.listEntries(Col) : decltype(g.listEntries(Col)){};
    const bool picked = std::ranges::any_of(entries, [&](const auto& e) { return e.text == g.EditText(); });
    if (g.editing() && g.listEditable(Col) && !picked) {
      auto field = v->FieldByColumn(Col);
      std::string reason;
      if (field && !modGlobal::IsValidLengthAndMask(g.EditText(), field->MaxLength(), m_sEditMask, reason)) {
        refuse();
        return;
      }
    }
    std::string sEditText = trimmed(g.EditText());
    int32_t row = Row;
    int32_t property = v->PropertyIdOfColumn(Col);
    bool bCancel = false;
    events.OnValidateEdit(sEditText, row, property, bCancel);
    if (bCancel) {
      refuse();
      return;
    }
    // An earlier refusal ended the edit's action: the text now taken is recorded
    // in an action of its own, as the first try would have been.
    if (!m_bRecording)
      UserActionBegin(UserActionType::GridEdit);
  });
}

int16_t BaseUserEdit::Editability(int32_t Row, int32_t Col, bool bIncrementable) {
  return Member(kEngineModule, "Function Editability", int16_t{0}, [&]() -> int16_t {
    BaseView* v = view();
    Grid& g = *grid();
    int32_t top = Row, bottom = Row, left = Col, right = Col, cells = 1;
    if (Row == -1) {
      top = m_nSelTopRow, bottom = m_nSelBottomRow, left = m_nSelLeftCol, right = m_nSelRightCol;
      cells = m_nSelCells;
    }
    if (cells <= 0)
      return 0;
    const int32_t rows = std::max(0, bottom - top + 1);
    const int32_t last = v->LastRow();
    int32_t A = 0, B = 0, C = 0;
    for (int32_t c = left; c <= right; ++c) {
      auto field = c >= g.FixedCols() && c <= v->FieldCount() ? v->FieldByColumn(c) : nullptr;
      if (!field || field->IsReadOnly()) {
        A += rows;
        if (!field || !field->IsIncrementable())
          B += rows;
        continue;
      }
      int32_t property = field->PropertyId();
      const bool incrementable = field->IsIncrementable();
      for (int32_t r = top; r <= bottom; ++r) {
        if (r < g.FixedRows()) {
          ++C;
        } else if (r > last) {
          ++A, ++B;
        } else {
          int32_t row = r;
          bool bReadOnly = false;
          events.BeforeEdit(row, property, bReadOnly);
          if (bReadOnly)
            ++A, ++B;
          else if (!incrementable)
            ++B;
        }
      }
    }
    const int32_t N = bIncrementable ? C + B : C + A;
    return N == cells ? 0 : N == 0 ? 1 : 2;
  });
}

bool BaseUserEdit::IsCellSelected(int32_t Row, int32_t Col) const {
  return Row >= m_nSelTopRow && Row <= m_nSelBottomRow && Col >= m_nSelLeftCol && Col <= m_nSelRightCol;
}

bool BaseUserEdit::InEditMode() const {
  return grid_ && !form_.expired() && grid_->editing();
}

void BaseUserEdit::EditModeExit() {
  Member(kEngineModule, "Sub EditModeExit", [&] {
    if (!InEditMode())
      return;
    Grid& g = *grid();
    g.Select(g.Row(), g.Col(), g.Row(), g.Col());
  });
}

int BaseUserEdit::OnTabKey(bool bShift) {
  return Member(kEngineModule, "Function OnTabKey", 0, [&] {
    Grid& g = *grid();
    const int col = g.Col();
    if (!bShift) {
      if (col + 1 == g.Cols())
        return 0;
      m_nKeepReturnCol = col + 1;
      return static_cast<int>(keys::Tab);
    }
    return col == 1 ? 0 : static_cast<int>(keys::Tab);
  });
}

void BaseUserEdit::OnEnterKey(int) {
  Member(kEngineModule, "Sub OnEnterKey", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    if (g.Row() == v->LastRow())
      OnInsertKey();
    if (g.Row() < v->LastRow()) {
      const int32_t col = ReturnCol();
      g.Select(g.Row() + 1, col, g.Row() + 1, col);
    }
  });
}

void BaseUserEdit::OnInsertKey() {
  Member(kEngineModule, "Sub OnInsertKey", [&] {
    BaseView* v = view();
    if (!v->CanInsertRows() || !UserActionBegin(UserActionType::InsertKey))
      return;
    struct End {
      BaseUserEdit& e;
      ~End() { e.UserActionEnd(); }
    } end{*this};
    int32_t n = m_nSelRows;
    const int32_t last = v->LastRow();
    if (v->MaximumRows() > 0 && last + n > v->MaximumRows())
      n = v->MaximumRows() - last;
    m_nKeepReturnCol = grid()->Col();
    InsertRows(n, m_nSelBottomRow + 1, true);
  });
}

void BaseUserEdit::OnDeleteKey() {
  Member(kEngineModule, "Sub OnDeleteKey", [&] {
    if (InEditMode() || !UserActionBegin(UserActionType::DeleteKey))
      return;
    struct End {
      BaseUserEdit& e;
      ~End() { e.UserActionEnd(); }
    } end{*this};
    if (CanDoCommand(UserCommand::DELETEROWS))
      DeleteRows(0, 0, true);
    else
      DeleteCells(true);
  });
}

void BaseUserEdit::FlexGrid_SelChange() {
  Member(kEngineModule, "Sub FlexGrid_SelChange", [&] {
    if (m_bFindActive)
      return;
    SelectionChanged();
    DisplayHelpMessage();
  });
}

void BaseUserEdit::SelectionChanged() {
  Member(kEngineModule, "Sub SelectionChanged", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    m_nResizedCol = 0;
    const int row = g.Row(), col = g.Col(), rowSel = g.RowSel(), colSel = g.ColSel();
    int32_t top = std::min(row, rowSel), bottom = std::max(row, rowSel);
    int32_t left = std::min(col, colSel), right = std::max(col, colSel);
    while (bottom > 0 && g.RowHidden(bottom)) --bottom;
    top = std::max(top, g.FixedRows());
    left = std::max(left, g.FixedCols());
    m_nSelTopRow = top, m_nSelBottomRow = bottom, m_nSelLeftCol = left, m_nSelRightCol = right;
    m_nSelCols = std::max(0, right - left + 1);
    m_nSelRows = std::max(0, bottom - top + 1);
    m_nSelCells = m_nSelCols * m_nSelRows;
    m_nSelWholeRows = right >= g.Cols() - 1 && left <= g.FixedCols() ? m_nSelRows : 0;
    m_nSelWholeCols = top <= g.FixedRows() && bottom == v->LastRow() ? m_nSelCols : 0;
    if (m_bSelectionQuiet)
      return;
    std::string text;
    if (bottom < top)
      text = "Selected Cells=None";
    else if (m_nSelCells == 1)
      text = "Selected Cell=(Row=" + std::to_string(top) + ",Col=" + std::to_string(left) + ")";
    else if (m_nSelRows == 1)
      text = "Selected Row=" + std::to_string(top) + " Cols=" + std::to_string(left) + "-" + std::to_string(right);
    else if (m_nSelCols == 1)
      text = "Selected Rows=" + std::to_string(top) + "-" + std::to_string(bottom) + " Col=" + std::to_string(left);
    else
      text = "Selected Rows=" + std::to_string(top) + "-" + std::to_string(bottom) + " Cols=" + std::to_string(left) +
             "-" + std::to_string(right);
    TraceFilter().AddMessage(text, orin::logger::Icon_None, detail::kMaskSelection);
    m_nSavedRow = row, m_nSavedCol = col, m_nSavedRowSel = rowSel, m_nSavedColSel = colSel;
    if (m_nKeepReturnCol != 0) {
      m_nKeepReturnCol = 0;
    } else {
      int32_t first = left;
      SetReturnCol(first);
    }
    refreshCommandStates();
  });
}

void BaseUserEdit::refreshCommandStates() {
  BaseView* v = view();
  if (!v->TableManager)
    return;
  auto& main = v->TableManager->mainWindow();
  for (UserCommand cmd :
       {UserCommand::CUT, UserCommand::COPY, UserCommand::PASTE, UserCommand::INSERTROWS, UserCommand::ADDROWS,
        UserCommand::FILLRIGHT, UserCommand::INCREMENTRIGHT, UserCommand::FILLDOWN, UserCommand::INCREMENTDOWN,
        UserCommand::CTX_SORT_ASCENDING, UserCommand::CTX_SORT_DESCENDING, UserCommand::CTX_AUTOWIDTH})
    main.OnCommandStatusChange(cmd, CanDoCommand(cmd));
  if (CanDoCommand(UserCommand::DELETEROWS))
    main.OnCommandStatusChange(UserCommand::DELETE, true, "&Delete Row(s)");
  else
    main.OnCommandStatusChange(UserCommand::DELETE, CanDoCommand(UserCommand::DELETE), "&Delete");
}

void BaseUserEdit::SelectionRestore() {
  Member(kEngineModule, "Sub SelectionRestore", [&] {
    Grid& g = *grid();
    const int32_t last = view()->LastRow();
    if (m_nSelTopRow < 1 || m_nSelLeftCol < 1) {
      const int32_t first = std::min<int32_t>(1, last);
      g.Select(first, 1, first, 1);
      return;
    }
    m_nSavedRow = std::min(m_nSavedRow, last);
    m_nSavedRowSel = std::min(m_nSavedRowSel, last);
    if (g.Row() != m_nSavedRow || g.Col() != m_nSavedCol || g.RowSel() != m_nSavedRowSel ||
        g.ColSel() != m_nSavedColSel)
      g.Select(m_nSavedRow, m_nSavedCol, m_nSavedRowSel, m_nSavedColSel);
  });
}

void BaseUserEdit::SelectOnRightBtnClick(int32_t Row, int32_t Col) {
  Member(kEngineModule, "Sub SelectOnRightBtnClick", [&] {
    Grid& g = *grid();
    const int fr = g.FixedRows(), fc = g.FixedCols();
    if (Row < fr) {
      if (Col >= m_nSelLeftCol && Col <= m_nSelRightCol && m_nSelWholeCols >= 1)
        return;
      if (Col < fc)
        g.Select(fr, fc, g.Rows() - 1, g.Cols() - 1);
      else if (g.Rows() > fr)
        g.Select(fr, Col, g.Rows() - 1, Col);
    } else if (Col + 1 == fc) {
      if (Row >= m_nSelTopRow && Row <= m_nSelBottomRow && m_nSelWholeRows >= 1)
        return;
      g.Select(Row, fc, Row, g.Cols() - 1);
    } else if (Col >= fc && !IsCellSelected(Row, Col)) {
      g.Select(Row, Col, Row, Col);
    }
  });
}

void BaseUserEdit::SelectOnHeadingClick(int32_t Row, int32_t Col, bool bExtend) {
  Member(kEngineModule, "Sub SelectOnHeadingClick", [&] {
    Grid& g = *grid();
    const int fr = g.FixedRows(), fc = g.FixedCols();
    const int lastRow = g.Rows() - 1, lastCol = g.Cols() - 1;
    if (Row < fr && Col < fc) {
      if (lastRow >= fr && lastCol >= fc)
        g.Select(fr, fc, lastRow, lastCol);
    } else if (Col < fc) {
      if (lastCol >= fc)
        g.Select(bExtend && g.Row() >= fr ? g.Row() : Row, fc, Row, lastCol);
    } else if (lastRow >= fr) {
      g.Select(fr, bExtend && g.Col() >= fc ? g.Col() : Col, lastRow, Col);
    }
  });
}

void BaseUserEdit::FlexGrid_MouseDown(int Button, int Shift, int, int) {
  Member(kEngineModule, "Sub FlexGrid_MouseDown", [&] {
    Grid& g = *grid();
    m_nMouseRow = g.MouseRow();
    m_nMouseCol = g.MouseCol();
    if (m_nMouseRow < 0 || m_nMouseCol < 0)
      return;
    if (Button == platform::ui::buttons::Left && (m_nMouseRow < g.FixedRows() || m_nMouseCol < g.FixedCols())) {
      SelectOnHeadingClick(m_nMouseRow, m_nMouseCol, (Shift & platform::ui::shift::Shift) != 0);
      return;
    }
    if (Button != platform::ui::buttons::Right)
      return;
    if (!IsCellSelected(m_nMouseRow, m_nMouseCol))
      SelectOnRightBtnClick(m_nMouseRow, m_nMouseCol);
    if (auto* v = view(); v->TableManager)
      v->TableManager->mainWindow().DoOpenContextMenu();
  });
}

void BaseUserEdit::FlexGrid_MouseMove(int, int, int, int) {
  Member(kEngineModule, "Sub FlexGrid_MouseMove", [&] {
    Grid& g = *grid();
    const std::array<int32_t, 2> cell{g.MouseRow(), g.MouseCol()};
    if (cell == m_anLastMouseCell)
      return;
    m_anLastMouseCell = cell;
    g.SetToolTipText(cell[0] >= 0 && cell[1] >= 0 ? view()->ErrorTip(cell[0], cell[1]) : std::string());
  });
}

void BaseUserEdit::FlexGrid_MouseUp(int, int, int, int) {
  Member(kEngineModule, "Sub FlexGrid_MouseUp", [&] {
    Grid& g = *grid();
    if (m_nResizedCol > 0 && g.MouseRow() == 0) {
      view()->AutoSizeColsAdjustForCombo(m_nResizedCol);
      m_nResizedCol = 0;
    }
  });
}

}  // namespace orin::editor
