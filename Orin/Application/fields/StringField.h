#pragma once

#include "Orin/Application/fields/FieldBase.h"

namespace orin::editor {

// The column of a free text: left-aligned, limited to MaxLength and the input
// mask, trimmed of blanks (leading ones too while CanTrim). A value that breaks
// the limits is not written and is reported in the refused-value window.
class StringField : public FieldBase {
 public:
  StringField();

  void SetDefaultValue(const std::string& sDefault);
  void SetMaxLength(int16_t nMaxLength);
  void SetInputMask(const std::string& sInputMask);
  bool CanTrim();
  void SetCanTrim(bool bTrim);

  orin::model::Value DefaultValue() override;
  std::string EditMask() override;
  void FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) override;
  int16_t MaxLength() override;
  void BeforeEdit(Grid& oFlexGrid) override;
  // The cell's text for every value type, trimmed (and written back) while CanTrim.
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 private:
  std::string m_sDefault;
  int16_t m_nMaxLength = 0;
  std::string m_sInputMask;
  bool m_bCanTrim = true;
};

// Blanks (spaces only) removed from both ends, or from the end only.
std::string TrimBlanks(const std::string& text);
std::string TrimTrailingBlanks(const std::string& text);

}  // namespace orin::editor
