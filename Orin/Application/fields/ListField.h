#pragma once

#include <vector>

#include "Orin/Application/fields/FieldBase.h"
#include "Orin/Application/fields/frmListManager.h"
#include "Orin/Application/shell/OrderedDictionary.h"

namespace orin::editor {

// The column of a coded value: the cells hold 32-bit keys, the grid shows the
// name of the list entry that carries the key. Items are names under keys or rows
// under their ids (shown by the row's name at each build), in the order they were
// added; the list reaches the grid only through InitializeColumn and ListComplete.
class ListField : public FieldBase {
 public:
  ListField();

  void Reset();
  // Publishes the list built from the items to the field's column (column 1 or more).
  void ListComplete(Grid* oFlexGrid);
  // A row is kept under its Id (sName unused); otherwise sName (an empty one as
  // " ") under vKey as a 32-bit key. A key already present is refused, reported.
  void AddItem(const std::string& sName, const orin::model::Value& vKey);
  void SetSorted(bool b);
  // The name of the key: the row's current name, the stored name, or "".
  std::string Item(const orin::model::Value& vKey);
  // Removes the key's item; an absent key is asserted ("vKey=") and reported.
  void RemoveItem(const orin::model::Value& vKey);
  void ClearItems();
  // The keys in the order they were added.
  std::vector<int32_t> NewEnum();
  int32_t Count();
  void SetDefaultValue(int32_t nDefault);

  orin::model::Value DefaultValue() override;
  std::string EditMask() override;
  void FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) override;
  void InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) override;
  int16_t MaxLength() override;
  void BeforeEdit(Grid& oFlexGrid) override;
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 private:
  std::string comboList();

  OrderedDictionary m_oItems;  // key (32-bit) -> name text or row
  int32_t m_nDefault = 0;
  frmListManager m_oListManager;
};

}  // namespace orin::editor
