#pragma once

// One grid column of a table view, bound to one property of the object-model
// rows: it sets its column up, formats new cells, converts between a cell and a
// value in the three value forms, and gives its default, length limit and edit
// mask. The view engine reaches every column only through this interface; every
// member that touches the grid acts only on the field's own column. No member
// throws: a failure is reported through the trace and the member returns what it
// had. UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {
class Document;
}
namespace platform::ui {
class Grid;
}

namespace orin::editor {

// The form in which Value reads or writes a cell.
enum ValueType : int32_t {
  VALUE_TYPE_OM = 0,    // the property's object-model value (a row for a reference)
  VALUE_TYPE_DATA = 1,  // the data the cell stands for: a key, a row id, a number, a Boolean
  VALUE_TYPE_TEXT = 2,  // the text the grid shows and the user types
};

class IField {
 public:
  using Grid = platform::ui::Grid;
  using DocumentPtr = std::shared_ptr<orin::model::Document>;

  virtual ~IField() = default;

  // The grid column, from 1 in the order the view added its fields; -1 until set.
  virtual int16_t Column() = 0;
  virtual void SetColumn(int16_t nColumn) = 0;
  // A new row's and a cleared cell's value, in the VALUE_TYPE_DATA form.
  virtual orin::model::Value DefaultValue() = 0;
  // The mask every typed key must keep the text matching; empty for none.
  virtual std::string EditMask() = 0;
  // Formats the column's cells of rows nStartRow to nEndRow (both included).
  virtual void FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) = 0;
  // Sets the column up when the view fills its grid: heading, width, list.
  virtual void InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) = 0;
  virtual bool IsReadOnly() = 0;
  virtual void SetIsReadOnly(bool bReadOnly) = 0;
  virtual bool IsIncrementable() = 0;
  virtual void SetIsIncrementable(bool bIncrementable) = 0;
  // The longest text the user may type; 0 or less for no limit.
  virtual int16_t MaxLength() = 0;
  virtual std::string Name() = 0;
  virtual void SetName(const std::string& sName) = 0;
  // Prepares the grid's in-cell editor just before an edit of the column.
  virtual void BeforeEdit(Grid& oFlexGrid) = 0;
  virtual int32_t PropertyId() = 0;
  virtual void SetPropertyId(int32_t nPropertyId) = 0;
  // Releases the document and its events; no member is called afterwards.
  virtual void Shutdown() = 0;
  // The cell of row nRow in the form vType names.
  virtual orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) = 0;
  // Writes vValue, given in the form vType names, into the cell of row nRow.
  virtual void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) = 0;
  virtual int16_t WidthInCharacters() = 0;
  virtual void SetWidthInCharacters(int16_t nNewWidth) = 0;
};

}  // namespace orin::editor
