#pragma once

// The frame of the columns whose choices are rows or named sets of the open
// configuration set. The cells hold the chosen object's key (its Id, 0 for
// none) and the grid shows the entry's text. The field follows the document: a
// row or set event that concerns its list marks the list stale while a change
// bracket is open, and the close of the outermost bracket rebuilds the list
// once, inside that call, and gives every cell whose key is no longer listed
// the default value.

#include <memory>
#include <optional>
#include <vector>

#include "Orin/Application/fields/FieldBase.h"
#include "Orin/Application/fields/frmListManager.h"
#include "Orin/Application/shell/OrderedDictionary.h"
#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/ITable.h"

namespace orin::editor {

class RowReferenceField : public FieldBase {
 public:
  // The criteria id the listed objects must meet; taken at the next build.
  void SetCriteria(int32_t nCriteriaId);
  // Sorts the entries by their text (the blank entry with them) from the next build.
  void SetSorted(bool b);
  // The keys listed by the last build, in the order they were added; before the
  // first build a failure, reported, and none.
  std::vector<int32_t> NewEnum();
  // The text listed under the key; "" for a key that is not listed (and, reported,
  // before the first build).
  std::string Item(const orin::model::Value& vKey);
  // The number of listed objects, the blank entry not counted.
  int32_t Count();

  orin::model::Value DefaultValue() override;
  std::string EditMask() override;
  void FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) override;
  // Keeps the grid and the document (whose events it follows from now on), sets
  // the heading, the list and the width (a list button's 220 twips added).
  void InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) override;
  int16_t MaxLength() override;
  void BeforeEdit(Grid& oFlexGrid) override;
  // Ends the document's events and lets go of the table, the grid and the list.
  void Shutdown() override;

 protected:
  // itemData false: the list carries no keys; userAdd: the user may type text.
  RowReferenceField(std::string className, bool userAdd, bool itemData, bool withListManager = true);

  // Builds the column's list, filling m_oItems anew; the list's text.
  virtual std::string comboList() = 0;
  // Whether a row or set event concerns the list.
  virtual bool concernsRow(const orin::model::IRow& row);
  virtual bool concernsTable(const orin::model::ITable& table);
  // Whether a refresh gives unlisted cells the default value.
  virtual bool resetsCells() const { return true; }

  // The list rebuilt into the column of the kept grid, then the unlisted cells reset.
  void Refresh();
  // The listed texts by key; throws until the first build.
  OrderedDictionary& items();
  // The cell's text as a 32-bit key: 0 for an empty or non-numeric text.
  int32_t cellKey(const Grid& oFlexGrid, int32_t nRow) const;
  // The key of the list entry showing sText, else the default, as the cell's text.
  std::string keyOfText(const Grid& oFlexGrid, const orin::model::Value& vText);
  // The table of the document of that type (a single table), or a failure.
  orin::model::TablePtr documentTable(int32_t tableType) const;

  std::shared_ptr<orin::model::Document> m_oDocument;
  orin::model::TablePtr m_oTable;  // the table whose rows the list offers (row fields)
  Grid* m_oFlexGrid = nullptr;
  std::optional<OrderedDictionary> m_oItems;  // key -> text of the listed objects
  int32_t m_nCriteriaId = 0;
  bool m_bRefreshNeeded = false;
  std::optional<frmListManager> m_frmListManager;

 private:
  std::vector<orin::model::ScopedConnection> m_connections;
};

}  // namespace orin::editor
