#pragma once

#include "Orin/Application/fields/RowReferenceField.h"

namespace orin::editor {

// The column of a free text that the user may also pick from the names of the
// rows of another table: an editable list "|name|name" without keys and without
// a blank entry. A cell holds the text itself, for every value type; a text
// longer than MaxLength is refused and reported in the refused-value window. A
// rebuild of the list writes no cell.
class RowComboField : public RowReferenceField {
 public:
  RowComboField();

  void SetTable(const orin::model::TablePtr& oTable);
  // The longest text the field accepts; 0 for no limit.
  void SetMaxLength(int16_t nMaxLength);
  // The edit mask handed to the editing engine for typed text.
  void SetInputMask(const std::string& sInputMask);
  std::string InputMask();

  orin::model::Value DefaultValue() override;
  std::string EditMask() override;
  int16_t MaxLength() override;
  void BeforeEdit(Grid& oFlexGrid) override;
  // The cell's text without surrounding blanks, written back into the cell.
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 protected:
  // A combo column of another class; itemData: the entries carry the rows' Ids.
  RowComboField(std::string className, bool itemData);
  std::string comboList() override;
  bool resetsCells() const override { return false; }

  int16_t m_nMaxLength = 0;
  std::string m_sInputMask;
};

}  // namespace orin::editor
