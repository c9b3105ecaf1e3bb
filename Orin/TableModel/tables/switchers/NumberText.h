#pragma once

// Numbers that the interface reads and writes as text: -1 is blank (the empty
// text); a text that is blank, no number or out of the stored type's range
// stores blank, silently.

#include <exception>
#include <string>

#include "Orin/TableModel/core/TableDescription.h"
#include "Orin/TableModel/core/ValueHelpers.h"

namespace orin::model {

template <class N>
ColumnAccess NumberAsText() {
  return {.read = [](const Value& stored) { return Value(CLong(stored) == -1 ? std::string() : ToText(stored)); },
          .write = [](const Value& given) -> Value {
            try {
              const std::string text = ToText(given);
              if (text.find_first_not_of(" \t") == std::string::npos)
                return N(-1);
              if constexpr (sizeof(N) == 2)
                return ToInteger(Value(text));
              else
                return ToLong(Value(text));
            } catch (const std::exception&) {
              return N(-1);
            }
          }};
}

}  // namespace orin::model
