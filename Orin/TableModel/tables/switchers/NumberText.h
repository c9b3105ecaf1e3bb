#pragma once

// Numbers that the interface reads and writes as text: -1 is blank (the empty
// text); a text that is blank, no number or out of the stored type's range
// stores blank, silently.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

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

// A physical number as messages and the interface show it: at least three
// digits, a minus sign before them (7 gives "007", -7 "-007", 1234 "1234").
inline std::string ThreeDigits(int32_t number) {
  std::string digits = std::to_string(std::llabs(static_cast<long long>(number)));
  if (digits.size() < 3)
    digits.insert(0, 3 - digits.size(), '0');
  return number < 0 ? "-" + digits : digits;
}

// A 32-bit physical number read as ThreeDigits; written as a number or numeric text.
inline ColumnAccess ThreeDigitNumber() {
  return {.read = [](const Value& stored) { return Value(ThreeDigits(CLong(stored))); }};
}

}  // namespace orin::model
