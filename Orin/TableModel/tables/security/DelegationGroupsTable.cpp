#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"

namespace orin::model {

const TableDescription& DelegationGroupsTableDescription() {
  static const TableDescription d{
      .type = TABLE_DELEGATIONGROUPS,
      .tableClass = "DelegationGroupsTable",
      .rowClass = "DelegationGroupsRow",
      .columns = {{DELEGATIONGROUPS_PROP_NAME, "Name", ColumnKind::Text}},
      // No rules: any names, blank or repeated, are valid.
  };
  return d;
}

}  // namespace orin::model
