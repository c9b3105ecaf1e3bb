#pragma once

// The passwords of a configuration set, each with an access level.

#include <string_view>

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

// The one rule for a password: exactly this many characters. The table's validation reports a
// row that breaks it, the editor's Password column takes as many, and the set compiler refuses
// a password that breaks it.
inline constexpr int16_t kPasswordLength = 6;
inline bool IsValidPasswordLength(std::string_view password) {
  return password.size() == kPasswordLength;
}

const TableDescription& PasswordTableDescription();

}  // namespace orin::model
