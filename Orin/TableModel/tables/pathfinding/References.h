#pragma once

// What the path-finding, exclusion and Y-line rows share about the rows they
// refer to: the reference columns' normalisers and a name taken from a row.

#include <cstdint>
#include <optional>
#include <string>

#include "Orin/TableModel/core/DescribedRow.h"
#include "Orin/TableModel/core/ObjectCasts.h"
#include "Orin/TableModel/core/TableDescription.h"
#include "Orin/TableModel/core/Trace.h"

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

// A row name taken from a row it refers to: read as the property `Id`; a write
// records "Read-only property" and changes nothing.
using RowNameFunction = std::string (*)(const DescribedRow&);

template <int32_t Id, RowNameFunction Name>
ExtraProperties DerivedName() {
  return {.read = [](const DescribedRow& r, int32_t id) -> std::optional<Value> {
            if (id != Id)
              return std::nullopt;
            return Value(Name(r));
          },
          .write = [](DescribedRow&, int32_t id, const Value&) {
            if (id != Id)
              return false;
            trace::Assert(false, "Read-only property");
            return true;
          }};
}

}  // namespace orin::model
