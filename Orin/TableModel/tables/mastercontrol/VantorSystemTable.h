#pragma once

// The master-control system table: one row per channel, made and deleted by
// the channel, naming the five sets the channel works with. A set named by a
// row counts as in use; a deleted set is dropped from the rows.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum VantorSystemRowProperties : int32_t {
  VANTORSYSTEM_PROP_NAME = 0,  // the channel's name, read only
  VANTORSYSTEM_PROP_MASTERCONTROLROW = 1,
  VANTORSYSTEM_PROP_VANMACHINE = 2,
  VANTORSYSTEM_PROP_VANINPUT = 3,
  VANTORSYSTEM_PROP_VANOUTPUT = 4,
  VANTORSYSTEM_PROP_VANLEVEL = 5,
  VANTORSYSTEM_PROP_VANQUICK = 6,
};

const TableDescription& VantorSystemTableDescription();

}  // namespace orin::model
