// The grid editing engine's warnings, the end of a typed edit, column resizing
// and the hidden diagnostic keys.

#include <string>
#include <vector>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::kEngineModule;
using detail::Member;

namespace {

constexpr const char* kBoardsReset = "controller boards to be memory-cleared and reset.";

struct Warning {
  int32_t style;
  std::vector<std::string> lines;  // "\x01" stands for the caller's text
};

const Warning* warningOf(int32_t id) {
  static const std::vector<Warning> warnings = {
      {49,
       {"Warning:  Deleting (or inserting) rows will require", kBoardsReset, "",
        "Press Ok to continue with the Delete."}},
      {49,
       {"Warning:  Deleting (or inserting) rows other than at the end",
        "of this table will change the row numbers of existing devices",
        "(below the deletion point).  Doing so will require controller", "boards to be memory-cleared and reset.", "",
        "Press Ok to continue with the Delete."}},
      {49, {"Warning:  Inserting (or deleting) rows will require", kBoardsReset}},
      {48, {"Warning:  Inserting (or deleting) rows will require", kBoardsReset}},
      {49,
       {"Warning:  Inserting (or deleting) rows other than at the end",
        "of this table will change the row numbers of existing devices",
        "(below the insertion point).  This will require controller", "boards to be memory-cleared and reset.", "",
        "Press Ok to continue with the Insert."}},
      {49,
       {"Warning:  Adding or deleting redundant rows can",
        "change the row numbers of existing devices. This will require", kBoardsReset, "", "Press Ok to continue."}},
      {0, {"The Clipboard cannot be pasted because its area and", "the paste area are not the same size and shape."}},
      {49,
       {"Warning:  If a Path Finding Group is deleted, all references", "to that Path Finding Group will be cleared!",
        "", "\x01", "", "Also note that deleting (or inserting) rows will require", kBoardsReset, "",
        "Press Ok to continue with the Delete."}},
  };
  return id >= 1 && id <= static_cast<int32_t>(warnings.size()) ? &warnings[static_cast<std::size_t>(id - 1)] : nullptr;
}

}  // namespace

int32_t BaseUserEdit::WarnUser(int32_t WarnId, const std::string& vOpt) {
  return Member(kEngineModule, "Function WarnUser", int32_t{0}, [&]() -> int32_t {
    const Warning* warning = warningOf(WarnId);
    if (!warning) {
      TraceFilter().Assert(false, "No Case for WarnId=" + std::to_string(WarnId));
      return 0;
    }
    std::string text;
    for (const auto& line : warning->lines) text += (line == "\x01" ? vOpt : line) + "\r\n";
    BaseView* v = view();
    std::optional<std::string> title;
    if (WarnId != WARN_PASTE_SHAPE_MISMATCH && v->Form)
      title = v->Form->Caption();
    const int32_t answer = v->MsgBox(text, warning->style, title);
    return answer;
  });
}

void BaseUserEdit::FlexGrid_AfterEdit(int32_t Row, int32_t Col) {
  Member(kEngineModule, "Sub FlexGrid_AfterEdit", [&] {
    struct End {
      BaseUserEdit& e;
      ~End() {
        e.m_nEditKeyCode = 0;
        e.UserActionEnd();
      }
    } end{*this};
    BaseView* v = view();
    Value vNewValue = CellRC(Row, Col, VALUE_TYPE_DATA, false);
    if (orin::model::Global::VariantsEqual(vNewValue, m_vStartEditValue) && !m_sStartEditText.empty())
      return;
    TraceFilter().Assert(m_oUserAction != nullptr, "m_oUserAction is Nothing");
    auto field = v->FieldByColumn(Col);
    const std::string sNewText = field ? orin::model::ToText(field->Value(*grid(), Row, VALUE_TYPE_TEXT)) : "";
    if (sNewText.empty() && m_sStartEditText.empty())
      return;
    TraceFilter().AddMessage(
        "Row=" + std::to_string(Row) + " Col=" + std::to_string(Col) + " sOldValue=\"" + traced(Col, m_sStartEditText) +
            "\" vOldValue=\"" + traced(Col, orin::model::ToText(m_vStartEditValue)) + "\" sNewValue=\"" +
            traced(Col, sNewText) + "\" vNewValue=\"" + traced(Col, orin::model::ToText(vNewValue)) + "\"",
        orin::logger::Icon_Input, detail::kMaskCellWrite);
    int32_t row = Row;
    int32_t property = v->PropertyIdOfColumn(Col);
    Value vOld = m_vStartEditValue;
    int16_t Cancel = 0;
    events.AfterEdit(row, property, vOld, vNewValue, Cancel);
    if (Cancel == 0)
      RecordUserItem(UserItemType::TypedEdit, Row, Col, m_vStartEditValue, vNewValue);
  });
}

void BaseUserEdit::FlexGrid_BeforeUserResize(int32_t Row, int32_t, bool& Cancel) {
  Member(kEngineModule, "Sub FlexGrid_BeforeUserResize", [&] {
    if (Row >= 0)
      Cancel = true;
  });
}

void BaseUserEdit::FlexGrid_AfterUserResize(int32_t, int32_t Col) {
  Member(kEngineModule, "Sub FlexGrid_AfterUserResize", [&] { m_nResizedCol = Col; });
}

void BaseUserEdit::BackDoorRequest(int& KeyCode, int) {
  Member(kEngineModule, "Sub BackDoorRequest", [&] {
    auto& ui = platform::ui::services();
    BaseView* v = view();
    Grid& g = *grid();
    auto put = [&](const std::string& text) {
      ui.clipboardClear();
      ui.clipboardSetText(text);
    };
    auto error = [](char letter) { return std::string("BackdoorRequestError \"") + letter + "\""; };
    switch (KeyCode) {
      case 'C':
        put(std::to_string(g.Cols()));
        break;
      case 'D':
        put(v->IsTableDirty() ? "True" : "False");
        break;
      case 'E':
        ClipCopyErrors(m_nSelTopRow, m_nSelLeftCol, m_nSelBottomRow, m_nSelRightCol);
        break;
      case 'F':
        ClipCopyErrors(m_nSelTopRow, 0, m_nSelBottomRow, 0);
        break;
      case 'G':
        ClipCopyErrors(0, 0, 0, 0);
        break;
      case 'H':
        put(m_nSelCols == 1 ? g.TextMatrix(0, m_nSelLeftCol) : error('H'));
        break;
      case 'R':
        put(std::to_string(g.Rows()));
        break;
      case 'S':
        put(std::to_string(g.RowSel()) + "\t" + std::to_string(g.ColSel()) + "\t" + std::to_string(g.Row()) + "\t" +
            std::to_string(g.Col()) + "\t");
        break;
      case 'T':
        put(m_nSelCells == 1 ? v->ErrorTip(g.RowSel(), g.ColSel()) : error('T'));
        break;
      default:
        return;
    }
    KeyCode = 0;
  });
}

void BaseUserEdit::ClipCopyErrors(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight) {
  Member(kEngineModule, "Sub ClipCopyErrors", [&] {
    BaseView* v = view();
    const std::string text = detail::BlockText(
        nRow, nCol, nRowBottom, nColRight, [&](int32_t r, int32_t c) { return std::to_string(v->ErrorType(r, c)); });
    auto& ui = platform::ui::services();
    ui.clipboardClear();
    ui.clipboardSetText(text);
  });
}

}  // namespace orin::editor
