#pragma once

// Identity numbers of tables and rows, and a row's position in its table.

#include <cstdint>
#include <memory>

namespace orin::model {

class ITable;
class IRow;

// 0 for no table, otherwise the table's identity number.
int32_t ITableToLong(const std::shared_ptr<ITable>& table);
// 0 for no row, otherwise the row's Id.
int32_t GetRowId(const std::shared_ptr<IRow>& row);
// 1-based position of that very row object in the table; 0 (with the assertion
// "Row not found") when it is not there.
int32_t GetRowIndex(const std::shared_ptr<ITable>& table, const std::shared_ptr<IRow>& rowToFind);

}  // namespace orin::model
