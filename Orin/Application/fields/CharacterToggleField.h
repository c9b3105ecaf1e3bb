#pragma once

// The column of a row's per-level flags (an override or sequence set's
// "Levels"): one "Y" or "N" per row of the switcher description table. Its
// cells show the text with a cell button; the level selection dialog, kept in
// the column's data slot, edits them. When a batch of changes touches the
// switcher description table, each grid row takes the flags of the object-model
// row it shows again, once, at the end of the batch. UI thread only.

#include <memory>
#include <string>

#include "Orin/Application/fields/FieldBase.h"
#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/ITable.h"

namespace orin::editor {

class frmListSelect;

class CharacterToggleField : public FieldBase {
 public:
  CharacterToggleField();
  ~CharacterToggleField() override;

  void SetDefaultValue(const std::string& sDefault);
  // The switcher description table: its rows are the levels.
  void SetSwitcherTable(const orin::model::TablePtr& oTable);
  // The view's own table (an override set or a sequence set).
  void SetThisTable(const orin::model::TablePtr& oTable);
  const orin::model::TablePtr& SwitcherTable() const { return m_oSwitcherTable; }
  const orin::model::TablePtr& ThisTable() const { return m_oThisTable; }
  // The dialog in the column's data slot; none before InitializeColumn and after Shutdown.
  frmListSelect* Dialog() const { return m_oDialog.get(); }

  orin::model::Value DefaultValue() override;
  std::string EditMask() override;
  void FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) override;
  void InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) override;
  int16_t MaxLength() override;
  void BeforeEdit(Grid& oFlexGrid) override;
  void Shutdown() override;
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 private:
  void Refresh();
  void noteRow(const orin::model::RowPtr& oRow);

  orin::model::TablePtr m_oSwitcherTable;
  orin::model::TablePtr m_oThisTable;
  std::weak_ptr<orin::model::Document> m_oDocument;
  Grid* m_oGrid = nullptr;
  std::string m_sDefault;
  bool m_bRefreshPending = false;
  std::shared_ptr<frmListSelect> m_oDialog;
  std::vector<orin::model::ScopedConnection> m_cEvents;
};

}  // namespace orin::editor
