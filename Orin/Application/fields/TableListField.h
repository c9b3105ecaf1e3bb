#pragma once

#include "Orin/Application/fields/RowReferenceField.h"

namespace orin::editor {

// The column of a reference to a named set of one kind: the blank entry " "
// (key 0), then the sets of the kind that meet the criteria id, in the order the
// document added them, shown by name. A cell holds the set's Id; as a model value
// it is the set (null for none). The list follows the sets of its kind being
// added and deleted, not their rows.
class TableListField : public RowReferenceField {
 public:
  TableListField();

  // The multi-table kind whose sets the list offers; taken at the next build.
  void SetTableType(int32_t eTableType);

  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 protected:
  std::string comboList() override;
  bool concernsRow(const orin::model::IRow& row) override;
  bool concernsTable(const orin::model::ITable& table) override;

 private:
  int32_t m_eTableType = 0;
};

}  // namespace orin::editor
