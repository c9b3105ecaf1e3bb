#pragma once

// The sets of the MC-6120 master-control panels: the MC-6120L input sets and
// the MC-6120D and MC-6120L output sets. Each entry names one machine-control
// entry (its position in the set is its button) and is emptied when that entry
// goes, or stops having the direction its set needs. The sets have a fixed set
// type and no category set.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum InputSet6120LTableProperties : int32_t { INPUTSET6120L_TPROP_NAME = 0 };
enum InputSet6120LRowProperties : int32_t { INPUTSET6120L_PROP_MACHINECONTROL = 0 };

enum OutputSet6120DTableProperties : int32_t { OUTPUTSET6120D_TPROP_NAME = 0 };
enum OutputSet6120DRowProperties : int32_t { OUTPUTSET6120D_PROP_MACHINECONTROL = 0 };

enum OutputSet6120LTableProperties : int32_t { OutputSET6120L_TPROP_NAME = 0 };
enum OutputSet6120LRowProperties : int32_t { OUTPUTSET6120L_PROP_MACHINECONTROL = 0 };

const TableDescription& InputSet6120LTableDescription();
const TableDescription& OutputSet6120DTableDescription();
const TableDescription& OutputSet6120LTableDescription();

}  // namespace orin::model
