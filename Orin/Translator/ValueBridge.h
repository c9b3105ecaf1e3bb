#pragma once
// Values between the set files' form (empty, Boolean, 32-bit number, text) and the object
// model's variant.

#include <string>

#include "Orin/ClassicSet/table/Value.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::translator {

orin::model::Value FromLegacy(const orin::classic::Value& value);
// A number is rounded to 32 bits (halves to even); a reference or a list has no set-file
// form and gives the empty value.
orin::classic::Value ToLegacy(const orin::model::Value& value);
// The value as a warning quotes it: a text as it is, a number in decimal, a Boolean as
// "True" or "False".
std::string LegacyText(const orin::classic::Value& value);
// True for the empty value and the empty text.
bool IsBlank(const orin::model::Value& value);

}  // namespace orin::translator
