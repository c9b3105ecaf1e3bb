// The validation marks of BaseView: the findings of the table's rules painted
// red into the grid, faded while the view has pending changes, and the finding
// of a cell for its tooltip.

#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/TableModel/global/Global.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;
using orin::model::ErrorInfo;
using orin::model::Global;

namespace {
constexpr std::string_view kBaseViewValidationModule = "BaseView";
namespace cell = platform::ui::cellSetting;
constexpr int32_t kValidateMask = 524288;
constexpr int32_t kFindingMask = 262144;
}  // namespace

void BaseView::Validate() {
  Member(kBaseViewValidationModule, "Sub Validate", [&] {
    m_dErrors.emplace();
    m_errorAt.clear();
    Grid& g = grid();
    const int32_t last = LastRow();
    // Clearing goes to the grid directly: no event, nothing for undo.
    g.SetCell(cell::BackColor, 0, 0, last, 0, std::string());
    g.SetCell(cell::ForeColor, 0, 0, last, 0, std::string());
    if (last > 0 && LastColumn() > 0) {
      g.SetCell(cell::BackColor, 1, 1, last, LastColumn(), std::string());
      g.SetCell(cell::ForeColor, 1, 1, last, LastColumn(), std::string());
    }
    TraceFilter().StartTimer("BaseView.Validate", kValidateMask);
    const auto findings = m_oTable ? m_oTable->Validate() : std::vector<ErrorInfo>{};
    TraceFilter().StopTimer("BaseView.Validate", "Validate " + Global::TableInfoString(m_oTable),
                            orin::logger::Icon_Timer, kValidateMask);
    for (const auto& finding : findings) ColorErrorCell(finding, false);
    m_bErrorsShown = true;
  });
}

void BaseView::ValidationDim() {
  Member(kBaseViewValidationModule, "Sub ValidationDim", [&] {
    if (m_bErrorsShown && m_dErrors) {
      const auto errors = *m_dErrors;
      for (const auto& [key, finding] : errors) ColorErrorCell(finding, true);
    }
    m_bErrorsShown = false;
  });
}

void BaseView::ColorErrorCell(const ErrorInfo& oError, bool bFaded) {
  Member(kBaseViewValidationModule, "Sub ColorErrorCell", [&] {
    // Only the findings of this view's own table: another set of the same kind
    // has findings of its own, which its own view shows.
    if (!m_oTable || oError.Table() != m_oTable)
      return;
    const std::string K = Global::ErrorTypeString(oError.ErrorType());
    int32_t nRow = 0;
    int32_t nCol = 0;
    std::string kind = "Table Error";
    if (oError.IsCellError() || oError.IsRowError()) {
      nRow = RowOfIRow(oError.Row());
      TraceFilter().Assert(nRow > 0, "Invalid nRow=" + std::to_string(nRow));
      // A finding on a row the grid does not show has no place to go: painting it
      // would mark a heading that no later clearing reaches.
      if (nRow <= 0)
        return;
      kind = "Row Error";
      if (oError.IsCellError()) {
        kind = "Cell Error";
        bool shown = false;
        for (const auto& [id, field] : m_dPropertyFields)
          if (id == oError.PropertyId()) {
            nCol = field->Column();
            shown = true;
          }
        TraceFilter().Assert(shown, "Invalid nCol=0 PropertyId=" + std::to_string(oError.PropertyId()));
        if (!shown)
          return;
      }
    }
    TraceFilter().AddMessage(
        kind + ": Row=" + std::to_string(nRow) + " Col=" + std::to_string(nCol) + " " + K + " " + oError.Description(),
        orin::logger::Icon_RedFlag, kFindingMask);
    if (bFaded)
      ColorCellFadedRed(nRow, nCol);
    else
      ColorCellRed(nRow, nCol);
    const std::string key = GetErrorKey(oError.Row(), nCol);
    if (!m_dErrors) {
      m_dErrors.emplace();
      m_errorAt.clear();
    }
    if (!m_errorAt.emplace(key, m_dErrors->size()).second)
      return;
    m_dErrors->emplace_back(key, oError);
  });
}

void BaseView::ColorCellRed(int32_t nRow, int32_t nCol) {
  Member(kBaseViewValidationModule, "Sub ColorCellRed", [&] {
    grid().SetCell(cell::BackColor, nRow, nCol, nRow, nCol, std::int64_t{kRed});
    grid().SetCell(cell::ForeColor, nRow, nCol, nRow, nCol, std::int64_t{kWhite});
  });
}

void BaseView::ColorCellFadedRed(int32_t nRow, int32_t nCol) {
  Member(kBaseViewValidationModule, "Sub ColorCellFadedRed", [&] {
    SetCellBackColorRC(nRow, nCol, kFadedRed);
    SetCellForeColorRC(nRow, nCol, 0);
  });
}

std::string BaseView::GetErrorKey(const RowPtr& oRow, int32_t nColumn) {
  return Member(kBaseViewValidationModule, "Function GetErrorKey", std::string(),
                [&] { return (oRow ? std::to_string(oRow->Id()) : std::string("0")) + ":" + std::to_string(nColumn); });
}

const ErrorInfo* BaseView::findError(int32_t nRow, int32_t nCol) {
  if (!m_dErrors || nRow < 0 || nCol < 0)
    return nullptr;
  std::string key;
  if (nRow > 0) {
    if (!FlexGrid || nRow >= FlexGrid->Rows())
      return nullptr;
    auto* record = GetRowData(nRow);
    if (!record || !record->IRow())
      return nullptr;
    key = GetErrorKey(record->IRow(), nCol);
  } else {
    key = GetErrorKey(nullptr, nCol);
  }
  auto at = m_errorAt.find(key);
  return at == m_errorAt.end() ? nullptr : &(*m_dErrors)[at->second].second;
}

int32_t BaseView::ErrorType(int32_t nRow, int32_t nCol) {
  return Member(kBaseViewValidationModule, "Function ErrorType", int32_t{0}, [&] {
    const auto* finding = findError(nRow, nCol);
    return finding ? static_cast<int32_t>(finding->ErrorType()) : int32_t{0};
  });
}

std::string BaseView::ErrorTip(int32_t nRow, int32_t nCol) {
  return Member(kBaseViewValidationModule, "Function ErrorTip", std::string(), [&] {
    const auto* finding = findError(nRow, nCol);
    return finding ? finding->Description() : std::string();
  });
}

}  // namespace orin::editor
