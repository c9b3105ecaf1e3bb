#pragma once

// Override sets: named tables of override buttons, each a mnemonic, the logical
// input it assigns, an edit flag and the levels it switches. A row leaves its
// set when its logical input is deleted.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum OverrideSetTableProperties : int32_t {
  OVERRIDESET_TPROP_NAME = 0,
  OVERRIDESET_TPROP_CPSETTYPE = 1,  // a CPOverrideSetTypes value
};

enum OverrideSetRowProperties : int32_t {
  OVERRIDESET_PROP_NAME = 0,
  OVERRIDESET_PROP_LOGICALINPUT = 1,
  OVERRIDESET_PROP_EDIT = 2,
  OVERRIDESET_PROP_LEVELS = 3,  // one "Y" or "N" per switcher level
};

const TableDescription& OverrideSetTableDescription();

}  // namespace orin::model
