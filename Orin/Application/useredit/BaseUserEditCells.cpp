// The grid editing engine's cell access, the verification of every write, the
// column sort and the clearing of cells.

#include <cstdio>
#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using detail::Fail;
using detail::kEngineModule;
using detail::Member;
using orin::model::Global;

namespace {

orin::model::Value copyOf(const orin::model::Value& v) {
  orin::model::Value copy;
  Global::SetVariant(copy, v);
  return copy;
}

// 16- or 32-bit integers and texts are written into the trace as the user gave them.
bool isIntegerOrText(const orin::model::Value& v) {
  const auto& raw = v.Raw();
  return std::holds_alternative<int16_t>(raw) || std::holds_alternative<int32_t>(raw) ||
         std::holds_alternative<std::string>(raw);
}

}  // namespace

orin::model::Value BaseUserEdit::CellRC(int32_t nRow, int32_t nCol, int32_t vType, bool) {
  return Member(kEngineModule, "Property Get CellRC", Value(), [&] {
    auto field = view()->FieldByColumn(nCol);
    if (!field)
      Fail("No field in column " + std::to_string(nCol));
    return copyOf(field->Value(*grid(), nRow, vType));
  });
}

void BaseUserEdit::SetCellRC(int32_t nRow, int32_t nCol, int32_t vType, bool bRaiseEvent, const Value& vValue) {
  Member(kEngineModule, "Property Let CellRC", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    auto field = v->FieldByColumn(nCol);
    if (!field)
      Fail("No field in column " + std::to_string(nCol));
    Value vOldValue = CellRC(nRow, nCol, vType);
    const std::string sOldText = orin::model::ToText(field->Value(g, nRow, VALUE_TYPE_TEXT));
    const UserItemType eItemType = vType == VALUE_TYPE_TEXT ? UserItemType::TextEdit : UserItemType::TypedEdit;
    field->SetValue(g, nRow, vType, vValue);
    const std::string sNewText = orin::model::ToText(field->Value(g, nRow, VALUE_TYPE_TEXT));
    const bool verified = VerifyChange(*field, nRow, vType, vOldValue, vValue);
    if (verified) {
      Value vNewValue = vValue;
      int16_t Cancel = 0;
      if (nCol > 0 && bRaiseEvent) {
        int32_t row = nRow;
        int32_t property = v->PropertyIdOfColumn(nCol);
        events.AfterEdit(row, property, vOldValue, vNewValue, Cancel);
      }
      if (Cancel == 0)
        RecordUserItem(eItemType, nRow, nCol, vOldValue, vNewValue);
    }
    std::string text = "Row=" + std::to_string(nRow) + " Col=" + std::to_string(nCol) + " sOldValue=\"" +
                       traced(nCol, sOldText) + "\" sNewValue=\"" + traced(nCol, sNewText) + "\"";
    if (!verified) {
      text += " VALUE NOT VERIFIED. ";
      if (isIntegerOrText(vValue))
        text += "User entered \"" + traced(nCol, orin::model::ToText(vValue)) + "\"";
      else
        text += "Value entered by user was not accepted.";
    }
    TraceFilter().AddMessage(text, orin::logger::Icon_Input, detail::kMaskCellWrite);
  });
}

orin::model::Value BaseUserEdit::Cell(int32_t nRow, int32_t nPropertyId, int32_t vType) {
  return Member(kEngineModule, "Property Get Cell", Value(),
                [&] { return CellRC(nRow, view()->ColumnOfPropertyId(nPropertyId), vType, false); });
}

void BaseUserEdit::SetCell(int32_t nRow, int32_t nPropertyId, int32_t vType, const Value& vValue) {
  Member(kEngineModule, "Property Let Cell",
         [&] { SetCellRC(nRow, view()->ColumnOfPropertyId(nPropertyId), vType, false, vValue); });
}

int32_t BaseUserEdit::CellBackColorRC(int32_t nRow, int32_t nCol) {
  return Member(kEngineModule, "Property Get CellBackColorRC", int32_t{0},
                [&] { return view()->CellBackColorRC(nRow, nCol); });
}

void BaseUserEdit::SetCellBackColorRC(int32_t nRow, int32_t nCol, int32_t NewColor) {
  Member(kEngineModule, "Property Let CellBackColorRC", [&] { view()->SetCellBackColorRC(nRow, nCol, NewColor); });
}

int32_t BaseUserEdit::CellForeColorRC(int32_t nRow, int32_t nCol) {
  return Member(kEngineModule, "Property Get CellForeColorRC", int32_t{0},
                [&] { return view()->CellForeColorRC(nRow, nCol); });
}

void BaseUserEdit::SetCellForeColorRC(int32_t nRow, int32_t nCol, int32_t NewColor) {
  Member(kEngineModule, "Property Let CellForeColorRC", [&] { view()->SetCellForeColorRC(nRow, nCol, NewColor); });
}

int32_t BaseUserEdit::CellBackColor(int32_t nRow, int32_t nPropertyId) {
  return Member(kEngineModule, "Property Get CellBackColor", int32_t{0},
                [&] { return CellBackColorRC(nRow, view()->ColumnOfPropertyId(nPropertyId)); });
}

void BaseUserEdit::SetCellBackColor(int32_t nRow, int32_t nPropertyId, int32_t NewColor) {
  Member(kEngineModule, "Property Let CellBackColor",
         [&] { SetCellBackColorRC(nRow, view()->ColumnOfPropertyId(nPropertyId), NewColor); });
}

int32_t BaseUserEdit::CellForeColor(int32_t nRow, int32_t nPropertyId) {
  return Member(kEngineModule, "Property Get CellForeColor", int32_t{0},
                [&] { return CellForeColorRC(nRow, view()->ColumnOfPropertyId(nPropertyId)); });
}

void BaseUserEdit::SetCellForeColor(int32_t nRow, int32_t nPropertyId, int32_t NewColor) {
  Member(kEngineModule, "Property Let CellForeColor",
         [&] { SetCellForeColorRC(nRow, view()->ColumnOfPropertyId(nPropertyId), NewColor); });
}

bool BaseUserEdit::VerifyChange(IField& oField, int32_t nRow, int32_t vType, const Value& vOldValue,
                                const Value& vNewValue) {
  return Member(kEngineModule, "Function VerifyChange", false, [&] {
    Grid& g = *grid();
    const Value vCell = copyOf(oField.Value(g, nRow, vType));
    const bool same = Global::VariantsEqual(vCell, vNewValue);
    if (!same)
      oField.SetValue(g, nRow, vType, copyOf(vOldValue));
    return same;
  });
}

void BaseUserEdit::ColumnSort(int32_t nSortSetting) {
  Member(kEngineModule, "Sub ColumnSort", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    const int32_t last = v->LastRow();
    if (last <= 1)
      return;
    if (!UserActionBegin(UserActionType::ReorderRows))
      return;
    struct End {
      BaseUserEdit& e;
      ~End() { e.UserActionEnd(); }
    } end{*this};
    EditValue::RowOrder order(static_cast<std::size_t>(last) + 1, 0);
    v->ReNumber(1);
    // The sort covers the data rows alone, by the selected columns: the rows
    // deleted since the last commit stay hidden below them.
    int r1, c1, r2, c2;
    g.GetSelection(r1, c1, r2, c2);
    sortRows(std::max(1, c1), std::max(1, c2), nSortSetting);
    for (int32_t r = 1; r <= last; ++r) {
      const int32_t n = orin::model::ToLong(orin::model::Value(g.TextMatrix(r, 0)));
      TraceFilter().Assert(n >= 1 && n <= last, "Invalid Row Number  FlexGrid.TextMatrix(nRow, 0)=" +
                                                    std::to_string(n) + " BaseView.LastRow=" + std::to_string(last));
      order[static_cast<std::size_t>(r)] = n;
    }
    v->ReNumber(1);
    RecordUserItem(UserItemType::ReorderRows, 1, 1, EditValue(std::move(order)), EditValue());
  });
}

std::string BaseUserEdit::ConvertStringToPrintableString(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '<' || c == '>') {
      out += static_cast<char>(c);
      out += static_cast<char>(c);
    } else if (c >= 32 && c <= 126) {
      out += static_cast<char>(c);
    } else if (c == 0) {
      out += "<null>";
    } else if (c == 9) {
      out += "<tab>";
    } else if (c == 13) {
      out += "<cr>";
    } else if (c == 10) {
      out += "<lf>";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%X>", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

void BaseUserEdit::DeleteCells(bool bRaiseEvent) {
  Member(kEngineModule, "Sub DeleteCells", [&] {
    BaseView* v = view();
    for (int32_t r = m_nSelTopRow; r <= m_nSelBottomRow; ++r) {
      auto* record = RowData(r);
      if (!record || record->RowState() == ROWSTATE_EMPTY)
        continue;
      for (int32_t c = m_nSelLeftCol; c <= m_nSelRightCol; ++c) {
        auto field = v->FieldByColumn(c);
        if (field && Editability(r, c, false) == 1)
          SetCellRC(r, c, VALUE_TYPE_DATA, bRaiseEvent, field->DefaultValue());
      }
    }
  });
}

}  // namespace orin::editor
