#pragma once

// Y-lines: each row names a switcher level and the logical input and output a
// Y-line cable joins on it. The row is named after the level's switcher. A
// deleted level, input or output leaves the row with that reference cleared.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum YLineRowProperties : int32_t {
  YLINE_PROP_NAME = 0,  // the level's switcher, read-only
  YLINE_PROP_SWITCHERANDLEVEL = 1,
  YLINE_PROP_SWITCHERINPUT = 2,
  YLINE_PROP_SWITCHEROUTPUT = 3,
};

const TableDescription& YLineTableDescription();

}  // namespace orin::model
