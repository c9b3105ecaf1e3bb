#pragma once

// What a V board's status display shows: its header lines (ten when the set has a
// V board), the levels and the outputs, each in table order.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum StatusDisplayHeaderRowProperties : int32_t {
  STATUSDISPLAY_PROP_HEADER = 0,
};

enum StatusLevelRowProperties : int32_t {
  STATUSLEVEL_PROP_NAME = 0,  // "<switcher> <level>", read-only
  STATUSLEVEL_PROP_SWITCHERLEVEL = 1,
};

enum StatusOutputRowProperties : int32_t {
  STATUSOUTPUT_PROP_NAME = 0,  // the switcher's name, read-only
  STATUSOUTPUT_PROP_SWITCHER = 1,
  STATUSOUTPUT_PROP_LOGICALOUTPUT = 2,
};

const TableDescription& StatusDisplayHeaderTableDescription();
const TableDescription& StatusLevelTableDescription();
const TableDescription& StatusOutputTableDescription();

}  // namespace orin::model
