// Cell access of BaseView: values through the column's field, colours announced
// before they change, and the selection.

#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/TableModel/global/Global.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;
using orin::model::Value;

namespace {
constexpr std::string_view kBaseViewCellsModule = "BaseView";
namespace cell = platform::ui::cellSetting;
}  // namespace

Value BaseView::Cell(int32_t nRow, int32_t nPropertyId, int32_t vType) {
  return Member(kBaseViewCellsModule, "Property Get Cell", Value{},
                [&] { return CellRC(nRow, ColumnOfPropertyId(nPropertyId), vType); });
}

void BaseView::SetCell(int32_t nRow, int32_t nPropertyId, int32_t vType, const Value& vValue) {
  Member(kBaseViewCellsModule, "Property Let Cell",
         [&] { SetCellRC(nRow, ColumnOfPropertyId(nPropertyId), vType, vValue); });
}

int32_t BaseView::CellBackColor(int32_t nRow, int32_t nPropertyId) {
  return Member(kBaseViewCellsModule, "Property Get CellBackColor", int32_t{0},
                [&] { return CellBackColorRC(nRow, ColumnOfPropertyId(nPropertyId)); });
}

void BaseView::SetCellBackColor(int32_t nRow, int32_t nPropertyId, int32_t NewColor) {
  Member(kBaseViewCellsModule, "Property Let CellBackColor",
         [&] { SetCellBackColorRC(nRow, ColumnOfPropertyId(nPropertyId), NewColor); });
}

int32_t BaseView::CellForeColor(int32_t nRow, int32_t nPropertyId) {
  return Member(kBaseViewCellsModule, "Property Get CellForeColor", int32_t{0},
                [&] { return CellForeColorRC(nRow, ColumnOfPropertyId(nPropertyId)); });
}

void BaseView::SetCellForeColor(int32_t nRow, int32_t nPropertyId, int32_t NewColor) {
  Member(kBaseViewCellsModule, "Property Let CellForeColor",
         [&] { SetCellForeColorRC(nRow, ColumnOfPropertyId(nPropertyId), NewColor); });
}

Value BaseView::CellRC(int32_t nRow, int32_t nCol, int32_t vType) {
  return Member(kBaseViewCellsModule, "Property Get CellRC", Value{}, [&] {
    auto field = FieldByColumn(nCol);
    Grid& g = grid();
    if (!field || nRow < 0 || nRow >= g.Rows())
      Fail("No cell at row " + std::to_string(nRow) + " column " + std::to_string(nCol));
    Value result;
    orin::model::Global::SetVariant(result, field->Value(g, nRow, vType));
    return result;
  });
}

void BaseView::SetCellRC(int32_t nRow, int32_t nCol, int32_t vType, const Value& vValue) {
  Member(kBaseViewCellsModule, "Property Let CellRC", [&] {
    auto field = FieldByColumn(nCol);
    Grid& g = grid();
    if (!field || nRow < 0 || nRow >= g.Rows())
      Fail("No cell at row " + std::to_string(nRow) + " column " + std::to_string(nCol));
    field->SetValue(g, nRow, vType, vValue);
  });
}

int32_t BaseView::colorOf(int setting, int32_t nRow, int32_t nCol) {
  Grid& g = grid();
  if (nRow < 0 || nRow >= g.Rows() || nCol < 0 || nCol >= g.Cols())
    Fail("No cell at row " + std::to_string(nRow) + " column " + std::to_string(nCol));
  const auto colour = setting == cell::BackColor ? g.cellBackColor(nRow, nCol) : g.cellForeColor(nRow, nCol);
  return colour.value_or(0);
}

void BaseView::setColor(int setting, int32_t nRow, int32_t nCol, int32_t NewColor) {
  const int32_t old = colorOf(setting, nRow, nCol);
  if (old == NewColor)
    return;
  events.OnCellColorChanged(setting == cell::BackColor, nRow, nCol, old, NewColor);
  // Colour 0 stands for the grid's own colour.
  if (NewColor == 0)
    grid().SetCell(setting, nRow, nCol, nRow, nCol, std::string());
  else
    grid().SetCell(setting, nRow, nCol, nRow, nCol, std::int64_t{NewColor});
}

int32_t BaseView::CellBackColorRC(int32_t nRow, int32_t nCol) {
  return Member(kBaseViewCellsModule, "Property Get CellBackColorRC", int32_t{0},
                [&] { return colorOf(cell::BackColor, nRow, nCol); });
}

void BaseView::SetCellBackColorRC(int32_t nRow, int32_t nCol, int32_t NewColor) {
  Member(kBaseViewCellsModule, "Property Let CellBackColorRC",
         [&] { setColor(cell::BackColor, nRow, nCol, NewColor); });
}

int32_t BaseView::CellForeColorRC(int32_t nRow, int32_t nCol) {
  return Member(kBaseViewCellsModule, "Property Get CellForeColorRC", int32_t{0},
                [&] { return colorOf(cell::ForeColor, nRow, nCol); });
}

void BaseView::SetCellForeColorRC(int32_t nRow, int32_t nCol, int32_t NewColor) {
  Member(kBaseViewCellsModule, "Property Let CellForeColorRC",
         [&] { setColor(cell::ForeColor, nRow, nCol, NewColor); });
}

void BaseView::SelectCells(int32_t nRow, int32_t nPropertyId, int32_t nRowSel, int32_t nPropertyIdSel) {
  Member(kBaseViewCellsModule, "Sub SelectCells", [&] {
    Grid& g = grid();
    TraceFilter().Assert(nRow >= 0 && nRow < g.Rows() && nPropertyId >= -1 && nRowSel >= -1 && nPropertyIdSel >= -2,
                         "nRowSel=" + std::to_string(nRowSel) + " nPropertyIdSel=" + std::to_string(nPropertyIdSel));
    const int32_t lastRow = nRow == 0 ? g.Rows() - 1 : (nRowSel == -1 ? nRow : nRowSel);
    int32_t firstCol = 0;
    int32_t lastCol = g.Cols() - 1;
    if (nPropertyId != orin::model::PROP_NONE) {
      firstCol = ColumnOfPropertyId(nPropertyId);
      if (nPropertyIdSel < -1)
        lastCol = firstCol;
      else if (nPropertyIdSel == orin::model::PROP_NONE)
        lastCol = 0;
      else
        lastCol = ColumnOfPropertyId(nPropertyIdSel);
    }
    g.Select(nRow, firstCol, lastRow, lastCol);
    g.ShowCell(nRow, firstCol);
  });
}

}  // namespace orin::editor
