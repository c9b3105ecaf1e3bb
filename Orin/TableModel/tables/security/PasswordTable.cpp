#include "Orin/TableModel/tables/security/PasswordTable.h"

#include <string>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/rules/Rules.h"

namespace orin::model {

const TableDescription& PasswordTableDescription() {
  static const TableDescription d{
      .type = TABLE_PASSWORD,
      .tableClass = "PasswordTable",
      .rowClass = "PasswordRow",
      .columns =
          {
              {PASSWORD_PROP_PASSWORD, "Password", ColumnKind::Text, {}, nullptr, {}, {}, false, {.secret = true}},
              {PASSWORD_PROP_LEVEL, "Level", ColumnKind::Integer},
          },
      .criteria = {{PASSWORD_CRIT_99LEVEL, [](const DescribedRow& r) { return r.Integer(PASSWORD_PROP_LEVEL) == 99; }}},
      .steps =
          {
              CreateStringLengthRule(
                  PASSWORD_PROP_PASSWORD, kPasswordLength, kPasswordLength,
                  "The Password field must be " + std::to_string(kPasswordLength) + " characters long.",
                  PASSWORD_CRIT_NONE),
              CreateUseCountRule(PASSWORD_PROP_PASSWORD, PASSWORD_CRIT_NONE, 1,
                                 "Duplicate Passwords.  A Password can only be used one time."),
              CreateMinRowsRule(1, PASSWORD_CRIT_99LEVEL,
                                "The Password Table must have at least one entry, with a Level of 99."),
          },
      // A password is never shown in clear: the row's display name masks it.
      .hooks = {.name = [](const DescribedRow& r) { return std::string(r.Text(PASSWORD_PROP_PASSWORD).size(), '*'); }},
  };
  return d;
}

}  // namespace orin::model
