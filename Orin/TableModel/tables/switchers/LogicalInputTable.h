#pragma once

// The named logical sources of a set, one row per name. A source lives while
// some switcher input row carries it: those rows answer the row's "is used"
// question, and Detach deletes the row once none does.

#include <string>

#include "Orin/TableModel/core/IRow.h"
#include "Orin/TableModel/core/ITable.h"
#include "Orin/TableModel/core/TableDescription.h"

namespace orin::model {

enum LogInpRowProperties : int32_t { LOGINP_PROP_NAME = 0 };

const TableDescription& LogicalInputTableDescription();

// The first row whose name equals `name` (trimmed in place) exactly; with
// `create`, a new row of that name added at the end when none does.
RowPtr LogicalInput(const TablePtr& inputs, std::string& name, bool create = false);
// Deletes the row from its table unless a holder says it is still used.
void Detach(const RowPtr& row);

}  // namespace orin::model
