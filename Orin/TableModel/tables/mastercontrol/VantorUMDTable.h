#pragma once

// Under-monitor displays: each row follows either a master-control channel or
// a master-control console (a CP board) and names the display device of its
// preset, program and on-air outputs.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum VantorUMDRowProperties : int32_t {
  VANTORUMD_PROP_NAME = 0,         // the channel's or the console's name, read only
  VANTORUMD_PROP_DEVICEFIELD = 1,  // the channel or the console, whichever is set
  VANTORUMD_PROP_VANPANEL = 2,
  VANTORUMD_PROP_CHANNEL = 3,
  VANTORUMD_PROP_PRESET = 4,
  VANTORUMD_PROP_PROGRAM = 5,
  VANTORUMD_PROP_ONAIR = 6,
};

const TableDescription& VantorUMDTableDescription();

}  // namespace orin::model
