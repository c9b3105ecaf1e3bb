#include "Orin/TableModel/core/tables/TableCatalog.h"

#include <stdexcept>

#include "Orin/TableModel/core/tables/DescribedTable.h"

namespace orin::model {

void TableCatalog::Add(const TableDescription& description) {
  const TableDescription* d = &description;
  Add(description.type, description.tableClass,
      [d] { return std::static_pointer_cast<ITable>(DescribedTable::Create(*d)); });
  entries_[description.type].description = d;
}

const TableDescription* TableCatalog::Description(int32_t type) const {
  return Has(type) ? entries_[type].description : nullptr;
}

std::string TableCatalog::TableClass(int32_t type) const {
  return Has(type) ? entries_[type].tableClass : std::string();
}

void TableCatalog::Add(TableTypes type, std::string_view tableClass, Factory make) {
  if (type <= TABLE_NONE || type >= TABLE_END)
    throw std::invalid_argument("no such table type");
  entries_[type] = Entry{std::string(tableClass), std::move(make)};
}

bool TableCatalog::Has(int32_t type) const {
  return type > TABLE_NONE && type < TABLE_END && entries_[type].make;
}

std::shared_ptr<ITable> TableCatalog::Make(int32_t type) const {
  return Has(type) ? entries_[type].make() : nullptr;
}

std::vector<std::string> TableCatalog::SingleTableClasses() const {
  std::vector<std::string> names;
  for (int32_t t = TABLE_FIRSTSINGLETON; t <= TABLE_LASTSINGLETON; ++t) {
    if (Has(t))
      names.push_back(entries_[t].tableClass);
  }
  return names;
}

}  // namespace orin::model
