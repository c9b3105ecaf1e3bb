#pragma once

// The input and output sets of the 6350 panel: each entry a group name, an
// alias and one input (output) cell that holds either a command code
// (CP6350CommandTypes) or a logical input (output) row. An entry leaves its set
// with its logical row. The sets have no set type of their own (always the
// 6350 type) and no category set.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum CP6350CommandTypes : int32_t {
  CP6350COMMAND_NONE = 0,     // no input or output chosen
  CP6350COMMAND_POUND = 1,    // the panel's pound command, "#"
  CP6350COMMAND_LOGICAL = 2,  // the entry names a logical input or output
};

enum InputSet6350TableProperties : int32_t { INPUTSET6350_TPROP_NAME = 0 };
enum InputSet6350RowProperties : int32_t {
  INPUTSET6350_PROP_GROUPNAME = 0,
  INPUTSET6350_PROP_ALIASNAME = 1,
  INPUTSET6350_PROP_INPUT = 2,  // a command code, or the logical input row
};

enum OutputSet6350TableProperties : int32_t { OutputSET6350_TPROP_NAME = 0 };
enum OutputSet6350RowProperties : int32_t {
  OUTPUTSET6350_PROP_GROUPNAME = 0,
  OUTPUTSET6350_PROP_ALIASNAME = 1,
  OUTPUTSET6350_PROP_OUTPUT = 2,  // a command code, or the logical output row
};

const TableDescription& InputSet6350TableDescription();
const TableDescription& OutputSet6350TableDescription();

}  // namespace orin::model
