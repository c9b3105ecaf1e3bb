#include "Orin/Translator/RowLookup.h"

#include "Orin/ClassicSet/table/Text.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/Translator/modStartup.h"

namespace orin::translator {

void RowLookup::Populate(const orin::model::ITable& table, int32_t propertyId, int32_t criteria) {
  for (const auto& row : table.Rows())
    if (criteria == orin::model::CRIT_NONE || row->MeetsCriteria(criteria))
      Add(row, propertyId);
}

void RowLookup::Add(const RowPtr& row, int32_t propertyId) {
  const Value name = row->GetValue(propertyId);
  try {
    rows_[orin::model::ToText(name)] = row;
  } catch (const orin::model::ConversionError&) {
    // A naming property without a text form leaves the row out; filling goes on.
    TraceMessage("RowLookup.Add: a row whose name has no text form was left out", orin::logger::Icon_Warning, 0);
  }
}

RowPtr RowLookup::Lookup(const std::string& name) const {
  auto it = rows_.find(name);
  return it == rows_.end() ? nullptr : it->second;
}

void TableLookup::Populate(const std::vector<std::string>& tableNames, int32_t type, orin::model::Document& document,
                           int32_t criteria) {
  for (const auto& name : tableNames) {
    TablePtr table = document.Table(type, Value(name));
    auto set = orin::model::AsIMultiTable(table);
    if (!set) {
      TraceAssert(false, "TableLookup.Populate: no set named " + name);
      return;
    }
    if (criteria == orin::model::CRIT_NONE || set->MeetsCriteria(criteria))
      Add(table, name);
  }
}

void TableLookup::Add(const TablePtr& table, const std::string& name) {
  tables_[orin::classic::txt::upper(name)] = table;
}

TablePtr TableLookup::Lookup(const std::string& name) const {
  auto it = tables_.find(orin::classic::txt::upper(name));
  return it == tables_.end() ? nullptr : it->second;
}

}  // namespace orin::translator
