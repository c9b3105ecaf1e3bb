#pragma once

// Identity numbers of tables and rows, and a row's position in its table.

#include <cstdint>
#include <memory>

#include <string_view>

#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

class DescribedRow;
class DescribedTable;
class ITable;
class IRow;

// The row (table) when its description has that table type; nullptr otherwise.
std::shared_ptr<DescribedRow> AsRow(const std::shared_ptr<IRow>& row, TableTypes type);
std::shared_ptr<DescribedTable> AsTable(const std::shared_ptr<ITable>& table, TableTypes type);

// 0 for no table, otherwise the table's identity number.
// For reference columns' normalisers: `given` when it is a row of that table
// type, the empty reference for none; anything else throws ConversionError
// "Type mismatch: <expected> is expected" (the cell keeps its value).
Value RowOfTypeOrNone(const Value& given, TableTypes type, std::string_view expected);
// The same for table reference columns: a set of that table type, or none.
Value TableOfTypeOrNone(const Value& given, TableTypes type, std::string_view expected);

int32_t ITableToLong(const std::shared_ptr<ITable>& table);
// 0 for no row, otherwise the row's Id.
int32_t GetRowId(const std::shared_ptr<IRow>& row);
// 1-based position of that very row object in the table; 0 (with the assertion
// "Row not found") when it is not there.
int32_t GetRowIndex(const std::shared_ptr<ITable>& table, const std::shared_ptr<IRow>& rowToFind);

}  // namespace orin::model
