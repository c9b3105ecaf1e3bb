#pragma once

// Master-control level sets: named sets of seven fixed rows, one per level of a
// channel (video, audio 1 to 6), each naming the internal switcher level (on a
// master-control processor board) and the external one that carry it. Rows can
// be neither created nor deleted; a level that is deleted is dropped, and one
// whose board moves onto (external) or off (internal) a processor board too.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum VantorLevelNameType : int32_t {
  NoRow = 0,
  VideoRow = 1,
  Audio1Row = 2,
  Audio2Row = 3,
  Audio3Row = 4,
  Audio4Row = 5,
  Audio5Row = 6,
  Audio6Row = 7,
};

enum VantorLevelSetRowProperties : int32_t {
  VANTORLEVELSET_PROP_NAME = 0,  // "Video", "Audio 1" .. "Audio 6"
  VANTORLEVELSET_PROP_EXTLEVEL = 1,
  VANTORLEVELSET_PROP_INTLEVEL = 2,
};

enum VantorLevelSetRowCriteria : int32_t {
  VANTORLEVELSET_CRIT_NONE = 0,
  VANTORLEVELSET_CRIT_ROWISVIDEO_INTNOTNOTHING = 1,
  VANTORLEVELSET_CRIT_ROWISNOTVIDEO_INTNOTNOTHING = 2,
  VANTORLEVELSET_CRIT_INTLEVEL_BELONGS_TO_VIDEO = 3,
  VANTORLEVELSET_CRIT_INTLEVEL_BELONGS_TO_AUDIO = 4,
};

enum VantorLevelSetTableProperties : int32_t {
  VANTORLEVELSET_TPROP_NAME = 0,
};

// The hidden column that holds a row's level (a VantorLevelNameType).
constexpr int32_t VANTORLEVELSET_HIDDEN_ROWNAME = 100;

const TableDescription& VantorLevelSetTableDescription();

// "Video", "Audio 1" .. "Audio 6"; the empty text for any other level.
std::string VantorLevelName(int32_t level);

}  // namespace orin::model
