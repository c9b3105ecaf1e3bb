#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/ErrorTypes.h"
#include "Orin/TableModel/core/tables/TableTypes.h"

namespace orin::model {

class ITable;
class IRow;

// One validation finding: the table, the row (none for a table finding), the
// column (PROP_NONE for a row or table finding), the text and the kind.
class ErrorInfo {
 public:
  std::shared_ptr<ITable> Table() const { return table_; }
  void SetTable(std::shared_ptr<ITable> table) { table_ = std::move(table); }
  std::shared_ptr<IRow> Row() const { return row_; }
  void SetRow(std::shared_ptr<IRow> row) { row_ = std::move(row); }
  int32_t PropertyId() const { return property_; }
  void SetPropertyId(int32_t property) { property_ = property; }
  const std::string& Description() const { return description_; }
  void SetDescription(std::string description) { description_ = std::move(description); }
  ErrorTypes ErrorType() const { return type_; }
  void SetErrorType(ErrorTypes type) { type_ = type; }

  // Exactly one of the three is true for every record.
  bool IsTableError() const;
  bool IsRowError() const;
  bool IsCellError() const;

 private:
  std::shared_ptr<ITable> table_;
  std::shared_ptr<IRow> row_;
  int32_t property_ = PROP_NONE;
  std::string description_;
  ErrorTypes type_ = ERROR_TYPE_CUSTOM;
};

ErrorInfo CreateErrorInfo(std::string message, std::shared_ptr<ITable> table, std::shared_ptr<IRow> row = nullptr,
                          int32_t property = PROP_NONE, ErrorTypes type = ERROR_TYPE_CUSTOM);

}  // namespace orin::model
