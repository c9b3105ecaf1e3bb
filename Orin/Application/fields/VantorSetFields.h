#pragma once

// The level columns of the master-control input and output sets: one field per
// row of the set's level set. The drop-down list holds the inputs (or outputs)
// that exist on that level; a cell holds the key of the chosen entry.
//
// A value the list does not hold (an input no longer on the level, a name in
// another letter case, an output of another switcher) is kept in its cell, by
// name, and given back unchanged: showing a set never changes it, and the set's
// validation reports such a value. A refresh, once per change bracket that
// touched the level row or the watched switcher table, rebuilds the list and
// resets only a cell whose input or output has left the Document.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orin/Application/fields/FieldBase.h"
#include "Orin/Application/fields/frmListManager.h"
#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/ITable.h"

namespace orin::editor {

class VantorLevelField : public FieldBase {
 public:
  VantorLevelField(std::string className, orin::model::RowPtr oLevRow);

  void SetLevelRow(const orin::model::RowPtr& o) { m_oLevelRow = o; }
  // The name of a listed key; "" for one not listed.
  std::string Item(int32_t nKey) const;
  int32_t Count() const { return static_cast<int32_t>(m_oKeys.size()); }
  void SetSorted(bool b) { m_oListManager.SetSorted(b); }
  // How many times the list was built; for the benchmark's count of rebuilds.
  int32_t Builds() const { return m_nBuilds; }

  orin::model::Value DefaultValue() override;
  std::string EditMask() override;
  void FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) override;
  void InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) override;
  int16_t MaxLength() override;
  void BeforeEdit(Grid& oFlexGrid) override;
  void Shutdown() override;

 protected:
  struct Entry {
    std::string name;
    int32_t key = 0;
    std::weak_ptr<orin::model::IRow> row;  // the row the key stands for
  };
  // The entries of the level, without the blank one; fills m_oWatched and m_oKeyTables.
  virtual std::vector<Entry> entries() = 0;
  // What grid row nRow holds for a key that left the list but not the Document;
  // sName is the entry it had, empty for none.
  virtual std::string keptText(int32_t nRow, int32_t nKey, const std::string& sName);
  // A refresh's look at a cell holding a name rather than a key.
  virtual void refreshKeptName(int32_t /*nRow*/) {}

  std::string ComboList();
  void Refresh();
  // The key of the entry named exactly so; 0 for none.
  int32_t KeyOfName(const std::string& sName) const;
  bool Listed(int32_t nKey) const { return m_oKeys.contains(nKey); }
  // Whether a key that left the list still names a row of the Document.
  bool stillThere(int32_t nKey) const;

  DocumentPtr m_oDocument;
  Grid* m_oFlexGrid = nullptr;
  orin::model::RowPtr m_oLevelRow;
  std::map<int32_t, Entry> m_oKeys;
  std::unordered_map<std::string, int32_t> m_oKeyOfName;
  // The switcher tables whose row changes rebuild the list.
  std::vector<orin::model::TablePtr> m_oWatched;
  // The tables a key (or its negation) names a row of: a key that left the list
  // but still names one is kept.
  std::vector<orin::model::TablePtr> m_oKeyTables;

 private:
  bool watches(const orin::model::IRow& row) const;

  std::vector<orin::model::ScopedConnection> m_connections;
  bool m_bRefreshNeeded = false;
  int32_t m_nBuilds = 0;
  frmListManager m_oListManager;
};

// The inputs of the level: the external switcher's by name, the internal
// matrix's marked " i" (keyed by the negated row id, so that an input on both
// levels of one switcher keeps two entries apart). The object model's value is
// the name as it stores it.
class VantorInputSetField : public VantorLevelField {
 public:
  explicit VantorInputSetField(orin::model::RowPtr oLevRow);

  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 protected:
  std::vector<Entry> entries() override;
};

// The external switcher's outputs of the level, keyed by the logical output of
// their name. The object model's value is that logical output.
class VantorOutputSetField : public VantorLevelField {
 public:
  explicit VantorOutputSetField(orin::model::RowPtr oLevRow);

  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;

 protected:
  std::vector<Entry> entries() override;
  std::string keptText(int32_t nRow, int32_t nKey, const std::string& sName) override;
  void refreshKeptName(int32_t nRow) override;

 private:
  // The logical output a grid row's cell kept off the list stands for; the
  // cell shows the output's name.
  int32_t keptKey(int32_t nRow) const;

  orin::model::TablePtr m_oLogicalOutputTable;
  std::map<int32_t, int32_t> m_oKept;
};

std::shared_ptr<VantorInputSetField> CreateVantorInputSetField(const orin::model::RowPtr& oLevRow);
std::shared_ptr<VantorOutputSetField> CreateVantorOutputSetField(const orin::model::RowPtr& oLevRow);

}  // namespace orin::editor
