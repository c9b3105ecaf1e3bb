#pragma once

// Transition-type sets: named sets of four fixed rows, one per board of a
// master-control channel (video, audio 1/2, 3/4, 5/6), each saying when its
// transition starts (after a predecessor's percentage or a delay), its kind,
// its rate and its black duration. The transition-type order table numbers the
// sets 1 to 99; an order row leaves the table when its set is deleted.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

// A board of a master-control channel.
enum VanOutputSetTypes : int32_t {
  VANOUTSET_TYPE_NONE = 0,
  VANOUTSET_TYPE_VIDEO = 1,
  VANOUTSET_TYPE_AUDIO12 = 2,
  VANOUTSET_TYPE_AUDIO34 = 3,
  VANOUTSET_TYPE_AUDIO56 = 4,
};

enum TransitionTypes : int32_t {
  TRANTYPE_NONE = 0,
  TRANTYPE_FADEFADE = 1,
  TRANTYPE_CUTFADE = 2,
  TRANTYPE_FADECUT = 3,
  TRANTYPE_CROSSFADE = 4,
};

// Rates that stand for the channel's own durations.
enum TransitionSpeeds : int32_t {
  TRANSITION_FAST = -2,
  TRANSITION_MED = -3,
  TRANSITION_SLOW = -4,
  TRANSITION_CUT = -5,
};

// The 16-bit columns hold -1 for blank (and only -1).
enum VantorTransTypeSetRowProperties : int32_t {
  VANTORTRANSTYPESET_PROP_NAME = 0,  // the row's board; fixed when the set makes the row
  VANTORTRANSTYPESET_PROP_PREDECESSOR = 1,
  VANTORTRANSTYPESET_PROP_PERCENT = 2,
  VANTORTRANSTYPESET_PROP_DELAY = 3,
  VANTORTRANSTYPESET_PROP_TRANTYPE = 4,
  VANTORTRANSTYPESET_PROP_RATE = 5,
  VANTORTRANSTYPESET_PROP_BLKDUR = 6,
};

enum VantorTransTypeSetRowCriteria : int32_t {
  VANTORTRANSTYPESET_CRIT_NONE = 0,
  VANTORTRANSTYPESET_CRIT_PREDECESSORNOTNOTHING = 1,
  VANTORTRANSTYPESET_CRIT_PERCENTNOTBLANK = 2,
};

enum VantorTransTypeSetTableProperties : int32_t {
  VANTORTRANSTYPESET_TPROP_NAME = 0,
};

enum VantorTransTypeOrderRowProperties : int32_t {
  VANTORTRANSTYPEORDER_PROP_NAME = 0,  // the entry as text, read only
  VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET = 1,
  VANTORTRANSTYPEORDER_PROP_ENTRY = 2,
};

// The hidden column that holds a transition-type row's board.
constexpr int32_t VANTORTRANSTYPESET_HIDDEN_NAME = 100;

const TableDescription& VantorTransTypeSetTableDescription();
const TableDescription& VantorTransTypeOrderTableDescription();

// "Video", "Audio 1/2", "Audio 3/4", "Audio 5/6"; the empty text for any other value.
std::string TransitionBoardName(int32_t board);

}  // namespace orin::model
