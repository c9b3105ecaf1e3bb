#include "Orin/TableModel/core/document/ErrorInfo.h"

#include "Orin/TableModel/core/document/Trace.h"

namespace orin::model {

bool ErrorInfo::IsTableError() const {
  trace::Assert(table_ != nullptr, "m_oTable is Nothing");
  if (row_)
    return false;
  trace::Assert(property_ == PROP_NONE, "m_nPropertyId=" + std::to_string(property_));
  return true;
}

bool ErrorInfo::IsRowError() const {
  trace::Assert(table_ != nullptr, "m_oTable is Nothing");
  return row_ && property_ == PROP_NONE;
}

bool ErrorInfo::IsCellError() const {
  trace::Assert(table_ != nullptr, "m_oTable is Nothing");
  return row_ && property_ != PROP_NONE;
}

ErrorInfo CreateErrorInfo(std::string message, std::shared_ptr<ITable> table, std::shared_ptr<IRow> row,
                          int32_t property, ErrorTypes type) {
  ErrorInfo e;
  e.SetTable(std::move(table));
  e.SetRow(std::move(row));
  e.SetPropertyId(property);
  e.SetDescription(std::move(message));
  e.SetErrorType(type);
  return e;
}

}  // namespace orin::model
