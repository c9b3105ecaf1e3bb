#pragma once
// One field of a set-file record crossing to one property of a row.

#include <cstdint>
#include <string>

#include "Orin/Translator/IValueConverter.h"

namespace orin::translator {

struct FieldConverter {
  std::string FieldName;    // the set-file field
  int32_t PropertyId = -1;  // the row's property (the model column id)
  ConverterPtr ValueConverter;
};

}  // namespace orin::translator
