#pragma once

#include "Orin/Translator/IValueConverter.h"

namespace orin::translator {

// Passes the value unchanged both ways and never raises the flag.
class SimpleConverter final : public IValueConverter {
 public:
  Value Export(const Value& value, bool&) const override { return value; }
  Value Import(const Value& value, bool&) const override { return value; }
  std::string Describe() const override { return "plain"; }
};

}  // namespace orin::translator
