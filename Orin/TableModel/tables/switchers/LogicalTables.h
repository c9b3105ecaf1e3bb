#pragma once

// The named logical sources and destinations of a set, one row per name. A
// source or destination lives while some switcher input or output row carries
// it: those rows answer the row's "is used" question, and Detach deletes the
// row once none does. A destination also carries its security fields.

#include <string>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum LogInpRowProperties : int32_t { LOGINP_PROP_NAME = 0 };
enum LogOutRowProperties : int32_t {
  LOGOUT_PROP_NAME = 0,
  LOGOUT_PROP_BOARD = 1,
  LOGOUT_PROP_SECURITYTYPE = 2,
  LOGOUT_PROP_PASSWORD = 3,  // the password level as text; blank for none (-1)
};

const TableDescription& LogicalInputTableDescription();
const TableDescription& LogicalOutputTableDescription();

// The first row whose name equals `name` (trimmed in place) exactly; with
// `create`, a new row of that name added at the end when none does.
RowPtr LogicalInput(const TablePtr& inputs, std::string& name, bool create = false);
RowPtr LogicalOutput(const TablePtr& outputs, std::string& name, bool create = false);
// Takes a deleted tie-line group out of the logical input's level entries and,
// when it had one, announces the logical input changed.
void DeletePathFindingGroup(const RowPtr& logicalInput, const RowPtr& group);
// Deletes a logical input or output from its table unless a holder says it is still used.
void Detach(const RowPtr& row);

}  // namespace orin::model
