#pragma once

// The reference columns' normalisers of the path-finding, exclusion and Y-line rows.

#include <cstdint>

#include "Orin/TableModel/core/tables/ObjectCasts.h"

namespace orin::model {

// A level, a logical input or a logical output, or none; anything else is refused.
inline Value LevelOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_SWITCHERDESCRIPTION, "a switcher level");
}
inline Value LogicalInputOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_LOGICALINPUT, "a logical input");
}
inline Value LogicalOutputOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_LOGICALOUTPUT, "a logical output");
}

}  // namespace orin::model
