#pragma once

// Which table types the library can make, and how. A table type with no entry
// does not exist for the Document (its lookups answer none, with an assertion).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/TableModel/core/document/DocumentService.h"
#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/core/tables/TableTypes.h"

namespace orin::model {

class ITable;

class TableCatalog {
 public:
  using Factory = std::function<std::shared_ptr<ITable>()>;

  // A table made by the generic engine from its description (kept by reference:
  // descriptions are static).
  void Add(const TableDescription& description);
  // A table with a class of its own.
  void Add(TableTypes type, std::string_view tableClass, Factory make);

  // A service every Document of this catalog makes and keeps.
  void AddService(ServiceEntry service) { services_.push_back(std::move(service)); }
  const std::vector<ServiceEntry>& Services() const { return services_; }

  bool Has(int32_t type) const;
  // The description of a type the generic engine makes; nullptr otherwise.
  const TableDescription* Description(int32_t type) const;
  // The table class name of a type the catalog makes; empty otherwise.
  std::string TableClass(int32_t type) const;
  // A new table of the type, or nullptr when the catalog has none.
  std::shared_ptr<ITable> Make(int32_t type) const;
  // Class names of the single tables the catalog makes.
  std::vector<std::string> SingleTableClasses() const;

  // Every table type built so far (tables/TableCatalog.cpp).
  static const TableCatalog& Standard();

 private:
  struct Entry {
    std::string tableClass;
    Factory make;
    const TableDescription* description = nullptr;
  };
  std::array<Entry, TABLE_END> entries_;
  std::vector<ServiceEntry> services_;
};

}  // namespace orin::model
