#pragma once

#include "Orin/Application/fields/FieldBase.h"

namespace orin::editor {

// The column of a whole number typed as digits: centred, edit mask "9(",
// trimmed on both sides; the object model gets the leading number of the text as
// a 32-bit integer, the grid keeps the text.
class NumericField : public FieldBase {
 public:
  static constexpr const char* kMask = "9(";
  NumericField();

  void SetDefaultValue(int32_t nDefault);
  void SetMaxLength(int16_t nMaxLength);

  orin::model::Value DefaultValue() override;
  std::string EditMask() override;
  void FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) override;
  int16_t MaxLength() override;
  void BeforeEdit(Grid& oFlexGrid) override;
  // The text for VALUE_TYPE_TEXT, the leading number otherwise (0 for none or
  // beyond 32 bits). Reading never writes the cell.
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

  // The leading decimal number of a text (blanks before it skipped) as a 32-bit
  // integer, halves to even; 0 for none or one beyond 32 bits.
  static int32_t LeadingNumber(const std::string& text);

 private:
  int32_t m_nDefault = 0;
  int16_t m_nMaxLength = 0;
};

}  // namespace orin::editor
