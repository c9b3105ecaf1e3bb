#pragma once

#include "Orin/Application/fields/FieldBase.h"

namespace orin::editor {

// The column of a yes/no property: a check box per row (state 1 checked, 2
// unchecked). Never incrementable. A value that is no truth value unchecks a
// data cell, unreported.
class CheckedField : public FieldBase {
 public:
  CheckedField();

  void SetDefaultValue(bool bDefault);

  orin::model::Value DefaultValue() override;
  std::string EditMask() override;
  void FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) override;
  void InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) override;
  bool IsIncrementable() override;
  void SetIsIncrementable(bool bIncrementable) override;
  int16_t MaxLength() override;
  void BeforeEdit(Grid& oFlexGrid) override;
  // "TRUE" or "FALSE" for VALUE_TYPE_TEXT, the Boolean otherwise.
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 private:
  bool m_bDefault = false;
};

}  // namespace orin::editor
