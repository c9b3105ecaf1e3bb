#pragma once

// Sequence sets: named tables of actions, each a mnemonic, a logical input, a
// logical output and the levels it switches. A row leaves its set when its
// logical input or output is deleted. (Instances count as "SequenceSetRow".)

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum SequenceSetTableProperties : int32_t {
  SEQUENCESET_TPROP_NAME = 0,
  SEQUENCESET_TPROP_CPSETTYPE = 1,  // a CPSequenceSetTypes value
};

enum SequenceSetRowProperties : int32_t {
  SEQUENCESET_PROP_NAME = 0,
  SEQUENCESET_PROP_LOGICALINPUT = 1,
  SEQUENCESET_PROP_LOGICALOUTPUT = 2,
  SEQUENCESET_PROP_LEVELS = 3,  // one "Y" or "N" per switcher level
};

// IMultiTable::MeetsCriteria of a sequence set.
enum SeqSetTableCriteria : int32_t {
  CPSEQSET_CRIT_NONE = 0,
  CPSEQSET_CRIT_IS_8_CHAR = 1,  // the set type's mnemonics are 8 characters long
};

const TableDescription& SequenceSetTableDescription();

// The row class of sequence sets keeps its own spelling.
class DescribedRow;
using SequenceSEtRow = DescribedRow;

}  // namespace orin::model
