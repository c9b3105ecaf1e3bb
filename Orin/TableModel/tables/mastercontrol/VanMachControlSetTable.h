#pragma once

// Master-control machine-control sets: named lists of machine-control entries
// of a channel, each with whether an abort stops its pre-roll and whether a
// hot take rolls it. A machine appears at most once in a set.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum VanMachControlSetRowProperties : int32_t {
  VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL = 0,
  VANMACHCONTROLSET_PROP_ROLLONHOTTAKE = 1,
  VANMACHCONTROLSET_PROP_MACHINECONTROLROW = 2,  // a machine-control row; blank when it is deleted
};

enum VanMachControlSetTableProperties : int32_t {
  VANMACHCONTROLSET_TPROP_NAME = 0,
};

const TableDescription& VanMachControlSetTableDescription();

}  // namespace orin::model
