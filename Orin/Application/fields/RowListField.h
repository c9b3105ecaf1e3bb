#pragma once

#include "Orin/Application/fields/RowReferenceField.h"

namespace orin::editor {

// The column of a reference to a row of another table: the blank entry " "
// (key 0), then the rows of the table that meet the criteria id, shown by name.
// A cell holds the row's Id; as a model value it is the row (null for none),
// whether or not the row is listed.
class RowListField : public RowReferenceField {
 public:
  RowListField();

  // The table whose rows the list offers; taken at the next build.
  void SetTable(const orin::model::TablePtr& oTable);

  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 protected:
  std::string comboList() override;
};

}  // namespace orin::editor
