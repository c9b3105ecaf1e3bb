#include "Orin/TableModel/core/tables/ObjectCasts.h"

#include <typeinfo>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {

std::shared_ptr<IMultiTable> AsIMultiTable(const std::shared_ptr<ITable>& table) {
  return std::dynamic_pointer_cast<IMultiTable>(table);
}

std::shared_ptr<DescribedRow> AsRow(const std::shared_ptr<IRow>& row, TableTypes type) {
  auto described = std::dynamic_pointer_cast<DescribedRow>(row);
  return described && described->Description().type == type ? described : nullptr;
}

std::shared_ptr<DescribedTable> AsTable(const std::shared_ptr<ITable>& table, TableTypes type) {
  auto described = std::dynamic_pointer_cast<DescribedTable>(table);
  return described && described->Description().type == type ? described : nullptr;
}

int32_t ITableToLong(const std::shared_ptr<ITable>& table) {
  return trace::Guard("modUtility", "Function ITableToLong", 0, [&] { return table ? table->Id() : 0; });
}

int32_t GetRowId(const std::shared_ptr<IRow>& row) {
  return trace::Guard("Global", "Function GetRowId", 0, [&] { return row ? row->Id() : 0; });
}

int32_t GetRowIndex(const std::shared_ptr<ITable>& table, const std::shared_ptr<IRow>& rowToFind) {
  return trace::Guard("modUtility", "Function GetRowIndex", 0, [&] {
    int32_t n = 0;
    if (table) {
      for (const auto& row : table->Rows()) {
        ++n;
        if (row == rowToFind)
          return n;
      }
    }
    trace::Assert(false, "Row not found");
    return 0;
  });
}

Value RowOfTypeOrNone(const Value& given, TableTypes type, std::string_view expected) {
  const auto* row = std::get_if<Value::RowRef>(&given.Raw());
  if (given.IsEmpty() || (row && !*row))
    return Value::RowRef();
  // A described row is of its final class: its type id says what a cast would.
  if (!row || typeid(**row) != typeid(DescribedRow) ||
      static_cast<const DescribedRow&>(**row).Description().type != type)
    throw ConversionError("Type mismatch: " + std::string(expected) + " is expected");
  return given;
}

Value TableOfTypeOrNone(const Value& given, TableTypes type, std::string_view expected) {
  if (given.IsEmpty() || (given.IsTable() && !given.Table()) || (given.IsRow() && !given.Row()))
    return Value::TableRef();
  if (!given.IsTable() || !AsTable(given.Table(), type))
    throw ConversionError("Type mismatch: " + std::string(expected) + " is expected");
  return given;
}

}  // namespace orin::model
