#pragma once

#include "Orin/Application/fields/RowReferenceField.h"

namespace orin::editor {

// The column that offers a few coded constants ahead of the rows of another
// table: the constants in the order added, then the rows that meet the criteria
// id in table order, nothing sorted (an unnamed row shows two blanks). A cell
// holds a key: 65536 or more is a row's Id, a smaller key a constant, so the
// model value is the row (null when the table has none of that Id) or the
// constant's coded value.
class RowAndConstantListField : public RowReferenceField {
 public:
  RowAndConstantListField();

  // Adds a constant (an empty name shown as " "); a key already added is
  // refused, reported, and the first text kept.
  void AddItem(const std::string& sName, const orin::model::Value& vKey);
  // The key of a new row's cell and of a cell whose key has gone.
  void SetDefaultValue(int32_t nDefault);
  void SetTable(const orin::model::TablePtr& oTable);
  void SetSorted(bool) = delete;  // the list keeps its order

  orin::model::Value DefaultValue() override;
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

  // The least key that stands for a row: every object-model Id is at least this.
  static constexpr int32_t kFirstRowId = 65536;

 protected:
  std::string comboList() override;

 private:
  OrderedDictionary m_oConstants;  // key (32-bit) -> text, in the order added
  int32_t m_nDefaultValue = 0;
};

}  // namespace orin::editor
