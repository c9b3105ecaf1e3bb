#pragma once

// Short texts for the library's codes, used in trace lines and developer
// messages. A value outside a list gives "Unknown <Kind> " and the number, and
// records an assertion of the same text.

#include <memory>
#include <string>

#include "Orin/TableModel/core/document/ErrorTypes.h"
#include "Orin/TableModel/core/tables/TableTypes.h"

namespace orin::model {

class ITable;

std::string TableTypeString(int32_t tableType);
std::string EventSourceString(int32_t eventSource);
std::string ErrorTypeString(int32_t errorType);
// The table's type text, and for a named set ` Name="<name>" Id=<id>`; empty for none.
std::string TableInfoString(const std::shared_ptr<ITable>& table);

}  // namespace orin::model
