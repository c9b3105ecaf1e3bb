#pragma once

// Forbidden routes: each row pairs a logical input with a logical output it must
// never be routed to. The row is named after its input. A deleted input or
// output leaves the row with that reference cleared, for validation to report.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum ExclusionRowProperties : int32_t {
  EXCLUSION_PROP_NAME = 0,  // the input's name, read-only
  EXCLUSION_PROP_SWITCHERINPUT = 1,
  EXCLUSION_PROP_SWITCHEROUTPUT = 2,
};

const TableDescription& ExclusionTableDescription();

}  // namespace orin::model
