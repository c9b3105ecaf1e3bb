#pragma once

// General output sets of the control panels: each entry a category, an entry
// number, a mnemonic (explicit or automatic), a logical output, a level set and
// a button number. The set type decides the mnemonic width, whether entries are
// unique per category or per set (serial panels) and the button range.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum OutputSetTableProperties : int32_t {
  OutputSET_TPROP_NAME = 0,
  OutputSET_TPROP_CPSETTYPE = 1,    // a CPOutputSetTypes value
  OutputSET_TPROP_CATEGORYSET = 2,  // a category set, or none
};

enum OutputSetRowProperties : int32_t {
  OUTPUTSET_PROP_CATEGORY = 0,
  OUTPUTSET_PROP_ENTRY = 1,
  OUTPUTSET_PROP_NAME = 2,  // the mnemonic; automatic while the stored name is "set="
  OUTPUTSET_PROP_LOGICALOUTPUT = 3,
  OUTPUTSET_PROP_LEVELSET = 4,
  OUTPUTSET_PROP_BUTTON = 5,  // text outside, a number inside; blank (-1) for none or a non-number
  OUTPUTSET_PROP_AUTOMNEMONIC = 6,
};

enum OUTPUTSETRowCriteria : int32_t {
  OUTPUTSET_CRIT_NONE = 0,
  OUTPUTSET_CRIT_BUTTON_IS_NOT_BLANK = 1,
  OUTPUTSET_CRIT_END = 2,
};

// What an output entry of a control-panel device may name.
enum OutputSetEntryTypes : int32_t {
  ENTRY_SINGLE_OUTPUT_OR_SET_WITH_ONE_OUTPUT = 0,
  ENTRY_SET_WITH_ONE_OUTPUT = 1,
  ENTRY_SET = 2,
  ENTRY_EITHER = 3,
};

const TableDescription& OutputSetTableDescription();

// The highest button number of a set type; -1 when the type has no buttons.
int16_t HighestButton(int32_t cpSetType);

}  // namespace orin::model
