#include "Orin/Translator/Globals.h"

#include "Orin/Translator/modStartup.h"

namespace orin::translator {

Value FindValidImportValue(const IValueConverter* converter, const std::string& errDescription,
                           orin::model::ProcessListener& listener, const std::string& fieldValue) {
  TraceAssert(converter != nullptr, "oConverter is Nothing");
  if (!converter)
    return Value();
  bool error = false;
  Value result = converter->Import(Value(fieldValue), error);
  if (!fieldValue.empty() && error && !errDescription.empty())
    listener.Message(errDescription, orin::model::Message_Warning);
  return result;
}

}  // namespace orin::translator
