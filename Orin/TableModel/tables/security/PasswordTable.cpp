#include "Orin/TableModel/tables/security/PasswordTable.h"

#include "Orin/TableModel/core/DescribedRow.h"

namespace orin::model {

const TableDescription& PasswordTableDescription() {
  static const TableDescription d{
      .type = TABLE_PASSWORD,
      .tableClass = "PasswordTable",
      .rowClass = "PasswordRow",
      .columns =
          {
              {PASSWORD_PROP_PASSWORD, "Password", ColumnKind::Text},
              {PASSWORD_PROP_LEVEL, "Level", ColumnKind::Integer},
          },
      .criteria = {{PASSWORD_CRIT_99LEVEL, [](const DescribedRow& r) { return r.Integer(PASSWORD_PROP_LEVEL) == 99; }}},
      // Length, duplicate and level-99 rules join when the rule kinds exist.
      .steps = {},
      // A password is never shown in clear: the row's display name masks it.
      .hooks = {.name = [](const DescribedRow& r) { return std::string(r.Text(PASSWORD_PROP_PASSWORD).size(), '*'); }},
  };
  return d;
}

}  // namespace orin::model
