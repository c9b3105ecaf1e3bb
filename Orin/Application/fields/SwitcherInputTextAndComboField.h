#pragma once

#include <string>

#include "Orin/Application/fields/RowComboField.h"

namespace orin::editor {

// The column of one switcher level in a switcher's input view: a cell holds
// either a typed physical input or the Id of a row picked from the column's
// editable list, the rows of Table that meet Criteria (the path-finding groups
// that arrive at the level), listed "|#Id;name" and sorted by name. The grid
// applies no edit mask while the user types; MaxLength and InputMask are tested
// when a value that resolves to no row is written. One list rebuild at the end
// of each change bracket that touched the table; a rebuild writes no cell.
//
// How a cell's text resolves to a row, in this order:
// - its whole-number reading is a listed row's Id: that row;
// - it equals a listed row's name (letter case counts): the first such row in
//   table order, as a written display text resolves;
// - it is a row Id (65536 or more, above every physical input) of a row of the
//   table that is no longer listed: that row while it exists (the table's
//   validation reports a group on the wrong level), no row once it is gone.
// Any other text is a typed value and reads back as itself.
class SwitcherInputTextAndComboField : public RowComboField {
 public:
  SwitcherInputTextAndComboField();

  // The list text, rebuilt (the listed rows taken anew).
  std::string ComboList();
  // Puts a freshly built list on the column; no cell changes.
  void Refresh();
  // Whether the value is a listed row's Id (by its whole-number reading) or name.
  bool IsInComboList(const orin::model::Value& vValue);

  std::string EditMask() override;
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

  // How many times the list was built; for the benchmark's count of rebuilds.
  int32_t Builds() const { return builds_; }

 protected:
  std::string comboList() override;

 private:
  enum class Resolved { Text, Row, Gone };
  // What a trimmed cell text stands for; id is the row's Id when it is a row.
  Resolved resolve(const std::string& text, int32_t& id);

  int32_t builds_ = 0;
};

}  // namespace orin::editor
