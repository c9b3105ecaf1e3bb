#pragma once

#include <map>
#include <vector>

#include "Orin/Application/fields/RowReferenceField.h"

namespace orin::editor {

// The column of a reference to a row or a set that may come from several
// tables: each source is a table type registered with a criteria id (rows of a
// single table must meet it; sets are not filtered) and a type name appended to
// its entries' texts. The blank entry " " (key 0) comes first; a cell holds the
// Id, and the table type behind an Id is remembered from the last build.
class OverloadedField : public RowReferenceField {
 public:
  OverloadedField();

  // Registers a source, after those already registered; a type registered again
  // takes the new criteria id and type name and keeps its place.
  void AddOverloadedItem(int32_t eTableType, int32_t nCriteriaId, const std::string& sTypeName = std::string());

  // The key 0 as a 32-bit number.
  orin::model::Value DefaultValue() override;
  // The model value is the row or the set; the text value is the text the cell shows.
  orin::model::Value Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) override;
  void SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const orin::model::Value& vValue) override;
  void Shutdown() override;

 protected:
  std::string comboList() override;
  bool concernsRow(const orin::model::IRow& row) override;
  bool concernsTable(const orin::model::ITable& table) override;

 private:
  bool registered(int32_t eTableType) const;

  struct Source {
    int32_t tableType;
    int32_t criteriaId;
    std::string typeName;
  };
  std::vector<Source> m_oCriteria;          // in the order of first registration
  std::map<int32_t, int32_t> m_oItemTypes;  // listed Id -> its table type
  bool m_bShutdown = false;
};

}  // namespace orin::editor
