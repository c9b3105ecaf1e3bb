#pragma once

// The texts orin-model prints: a table type's description, a table's rows and
// a validation finding. Secret columns are masked.

#include <memory>
#include <string>

#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model::tools {

// The class names of every table type, built or not ("PasswordTable").
std::string TableClassName(int32_t type);
// The type named by its number or its type text ("12", "DelegationGroups"); TABLE_NONE for none.
TableTypes ParseTableType(const std::string& text);

std::string DescribeTable(const TableDescription& description);
std::string ShowTable(const std::shared_ptr<ITable>& table);
std::string FindingText(const ErrorInfo& finding);

}  // namespace orin::model::tools
