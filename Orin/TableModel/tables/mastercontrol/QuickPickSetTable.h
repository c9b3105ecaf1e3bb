#pragma once

// Quick pick sets: named sets of eight picks, each a category of the set's
// category set and an entry number (text; blank for none). A copy onto another
// category set moves each pick's category by position.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum QuickPickSetRowProperties : int32_t {
  QUICKPICKSET_PROP_CATEGORY = 0,
  QUICKPICKSET_PROP_ENTRY = 1,  // text: a 16-bit number, or blank
};

enum QuickPickSetRowCriteria : int32_t {
  QUICKPICK_CRIT_NONE = 0,
  QUICKPICK_CRIT_ISCATEGORYBLANK = 1,
  QUICKPICK_CRIT_ISENTRYBLANK = 2,
  QUICKPICK_CRIT_END = 3,
};

enum QuickPickSetTableProperties : int32_t {
  QUICKPICKSET_TPROP_NAME = 0,
  QUICKPICKSET_TPROP_CATEGORYSET = 1,
};

constexpr int32_t kQuickPicks = 8;

const TableDescription& QuickPickSetTableDescription();

}  // namespace orin::model
