#pragma once

// General input sets of the control panels: each entry a category of the set's
// category set, an entry number, a mnemonic (explicit or automatic) and a
// logical input. The set type decides the mnemonic width and whether entries
// are unique per category or, for serial panels, per set.

#include <cstdint>
#include <string>

#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum InputSetTableProperties : int32_t {
  INPUTSET_TPROP_NAME = 0,
  INPUTSET_TPROP_CPSETTYPE = 1,    // a CPInputSetTypes value
  INPUTSET_TPROP_CATEGORYSET = 2,  // a category set, or none
};

enum InputSetRowProperties : int32_t {
  INPUTSET_PROP_NAME = 0,  // the mnemonic; automatic while the stored name is "set="
  INPUTSET_PROP_CATEGORY = 1,
  INPUTSET_PROP_ENTRY = 2,
  INPUTSET_PROP_LOGICALINPUT = 3,
  INPUTSET_PROP_AUTOMNEMONIC = 4,
};

const TableDescription& InputSetTableDescription();

// The stored name of an input or output set row, the marker "set=" included
// (what the set files carry); empty for a row of another kind.
std::string RawName(const RowPtr& row);

}  // namespace orin::model
