#pragma once

#include <map>
#include <vector>

#include "Orin/Application/fields/RowReferenceField.h"

namespace orin::editor {

// One table whose rows a machine-control device column lists: its rows must meet
// the criteria id (sets are not filtered), and only the rows of an item in the
// combo list are offered in the drop-down list.
struct MachineControlFieldType {
  int32_t TableType = 0;
  int32_t Criteria = 0;
  bool IsInComboList = false;
};

// The column of a device that may be a row of any of several tables. A row of an
// offered table is kept in its cell as its key and shown through the list; a row
// of a table that is listed but not offered is kept as its name, with its key in
// the cell's data. Keys are row and set ids, 0 for no device. At the end of a
// change bracket that touched a registered table the list and the maps are
// rebuilt once and every cell whose key is no longer listed is reset to 0.
class MachineControlField : public RowReferenceField {
 public:
  MachineControlField();

  // Appends an item; a table type registered again is appended again.
  void AddOverloadedItem(int32_t eTableType, int32_t nCriteriaId, bool bIsInComboList);
  const std::vector<MachineControlFieldType>& Items() const { return m_colItems; }

  // The key 0 as a 32-bit number.
  orin::model::Value DefaultValue() override;
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;
  void Shutdown() override;

 protected:
  std::string comboList() override;
  bool concernsRow(const orin::model::IRow& row) override;
  bool concernsTable(const orin::model::ITable& table) override;

 private:
  bool registered(int32_t eTableType) const;
  // The key the cell stands for: its text when that is a listed key, else its data.
  int32_t keyOf(const Grid& oFlexGrid, int32_t nRow) const;

  std::vector<MachineControlFieldType> m_colItems;
  std::map<int32_t, int32_t> m_oTableTypes;  // listed key -> its table type
};

}  // namespace orin::editor
