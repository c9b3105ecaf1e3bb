#pragma once

// Master-control output sets: named sets of seven fixed rows, one per output
// role of a channel ("Main A" .. "ISO 2"), each naming the logical output that
// carries the role on each level (video, audio 1 to 6). A set is bound to a
// level set, which it keeps in use. Rows are neither made nor deleted on request.

#include <cstdint>
#include <string>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum VantorOutputRowType : int32_t {
  RowNone = 0,
  RowMainA = 1,
  RowMainB = 2,
  RowKeyMix1 = 3,
  RowKeyMix2 = 4,
  RowBypass = 5,
  RowIso1 = 6,
  RowIso2 = 7,
};

enum VantorOutputSetRowProperties : int32_t {
  VANTOROUTPUTSET_PROP_NAME = 0,  // the role's name; a name of no role leaves the role as it was
  VANTOROUTPUTSET_PROP_VIDEO = 1,
  VANTOROUTPUTSET_PROP_AUDIO1 = 2,
  VANTOROUTPUTSET_PROP_AUDIO2 = 3,
  VANTOROUTPUTSET_PROP_AUDIO3 = 4,
  VANTOROUTPUTSET_PROP_AUDIO4 = 5,
  VANTOROUTPUTSET_PROP_AUDIO5 = 6,
  VANTOROUTPUTSET_PROP_AUDIO6 = 7,
};

enum VantorOutputSetTableProperties : int32_t {
  VANTOROUTPUTSET_TPROP_NAME = 0,
  VANTOROUTPUTSET_TPROP_LEVELSET = 1,
};

// The hidden column that holds a row's role (a VantorOutputRowType).
constexpr int32_t VANTOROUTPUTSET_HIDDEN_ROWTYPE = 100;

const TableDescription& VantorOutputSetTableDescription();

// The role's name; the empty text for RowNone and any value outside 1 to 7.
std::string RowName(int32_t rowType);
// The role whose name is exactly `name` (letter case and blanks count); RowNone for none.
VantorOutputRowType RowType(const std::string& name);

}  // namespace orin::model
