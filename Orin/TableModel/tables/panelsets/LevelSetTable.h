#pragma once

// Level sets: named, ordered lists of switcher levels a control panel works on,
// each under a mnemonic with a break-away and a switch flag.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum LevelSetTableProperties : int32_t {
  LEVELSET_TPROP_NAME = 0,
  LEVELSET_TPROP_CPSETTYPE = 1,  // a CPLevelSetTypes value
};

enum LevelSetRowProperties : int32_t {
  LEVELSET_PROP_NAME = 0,                 // the mnemonic
  LEVELSET_PROP_SWITCHERDESCRIPTION = 1,  // the level; dropped silently when it is deleted
  LEVELSET_PROP_BREAK = 2,
  LEVELSET_PROP_SWITCH = 3,
};

const TableDescription& LevelSetTableDescription();

}  // namespace orin::model
