#include "Orin/Application/fields/FieldBase.h"

#include "Orin/Application/shell/modGlobal.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

FieldBase::FieldBase(std::string className) : className_(std::move(className)) {
  TraceFilter().IncrementCount(className_, 0);
}

FieldBase::~FieldBase() {
  TraceFilter().DecrementCount(className_, 0);
}

int16_t FieldBase::Column() {
  return member("Property (Get) Column", int16_t{0}, [&] { return static_cast<int16_t>(m_nColumn); });
}
void FieldBase::SetColumn(int16_t nColumn) {
  member("Property (Let) Column", [&] { m_nColumn = nColumn; });
}
bool FieldBase::IsReadOnly() {
  return member("Property (Get) IsReadOnly", false, [&] { return m_bReadOnly; });
}
void FieldBase::SetIsReadOnly(bool bReadOnly) {
  member("Property (Let) IsReadOnly", [&] { m_bReadOnly = bReadOnly; });
}
bool FieldBase::IsIncrementable() {
  return member("Property (Get) IsIncrementable", false, [&] { return m_bIncrementable; });
}
void FieldBase::SetIsIncrementable(bool bIncrementable) {
  member("Property (Let) IsIncrementable", [&] { m_bIncrementable = bIncrementable; });
}
std::string FieldBase::Name() {
  return member("Property (Get) Name", std::string(), [&] { return m_sName; });
}
void FieldBase::SetName(const std::string& sName) {
  member("Property (Let) Name", [&] { m_sName = sName; });
}
int32_t FieldBase::PropertyId() {
  return member("Property (Get) PropertyId", int32_t{0}, [&] { return m_nPropertyId; });
}
void FieldBase::SetPropertyId(int32_t nPropertyId) {
  member("Property (Let) PropertyId", [&] { m_nPropertyId = nPropertyId; });
}
int16_t FieldBase::WidthInCharacters() {
  return member("Property (Get) WidthInCharacters", int16_t{0}, [&] { return m_nWidthInCharacters; });
}
void FieldBase::SetWidthInCharacters(int16_t nNewWidth) {
  member("Property (Let) WidthInCharacters", [&] { m_nWidthInCharacters = nNewWidth; });
}

void FieldBase::InitializeColumn(const DocumentPtr&, Grid& oFlexGrid) {
  member("Sub InitializeColumn", [&] { placeColumn(oFlexGrid); });
}

void FieldBase::Shutdown() {
  member("Sub Shutdown", [] {});
}

int32_t FieldBase::ColumnWidth(int16_t widthInCharacters, int32_t extra) {
  return int32_t{widthInCharacters} * 60 + extra;
}

void FieldBase::placeColumn(Grid& oFlexGrid, int32_t extraWidth) {
  oFlexGrid.SetTextMatrix(0, m_nColumn, m_sName);
  oFlexGrid.SetColWidth(m_nColumn, ColumnWidth(m_nWidthInCharacters, extraWidth));
}

void FieldBase::writeChecked(Grid& oFlexGrid, int32_t nRow, const std::string& text, int16_t maxLength,
                             const std::string& mask) {
  std::string reason;
  if (modGlobal::IsValidLengthAndMask(text, maxLength, mask, reason))
    oFlexGrid.SetTextMatrix(nRow, m_nColumn, text);
  else
    modGlobal::MsgBox_InvalidOM(className_, nRow, m_nColumn, orin::model::Value(text), reason, m_bSecret);
}

}  // namespace orin::editor
