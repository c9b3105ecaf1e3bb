#pragma once
// One value crossing between its set-file form and its object-model form. The failure flag
// only ever turns true: a conversion that succeeds leaves it as it was.

#include <memory>
#include <string>

#include "Orin/TableModel/core/values/Value.h"

namespace orin::translator {

using orin::model::Value;

class IValueConverter {
 public:
  virtual ~IValueConverter() = default;
  // Object-model value to set-file value.
  virtual Value Export(const Value& value, bool& error) const = 0;
  // Set-file value to object-model value.
  virtual Value Import(const Value& value, bool& error) const = 0;
  // What the converter is, for `orin-translate describe`.
  virtual std::string Describe() const = 0;
};

using ConverterPtr = std::shared_ptr<const IValueConverter>;

}  // namespace orin::translator
