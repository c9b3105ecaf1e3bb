#pragma once

// The passwords of a configuration set, each with an access level.

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum PasswordRowProperties : int32_t {
  PASSWORD_PROP_PASSWORD = 0,  // the password text
  PASSWORD_PROP_LEVEL = 1,     // the access level (16-bit)
};

enum PasswordRowCriteria : int32_t {
  PASSWORD_CRIT_NONE = 0,
  PASSWORD_CRIT_99LEVEL = 1,  // rows whose level is 99
};

const TableDescription& PasswordTableDescription();

}  // namespace orin::model
