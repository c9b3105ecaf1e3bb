#pragma once

#include <string>

#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/Translator/IValueConverter.h"

namespace orin::translator {

// Imports `fieldValue` through `converter`; when the text is not empty, the converter
// raised its flag and `errDescription` is not empty, sends `errDescription` as a warning
// without a row. Returns the converter's result in every case; an empty value (and the
// assertion "oConverter is Nothing") without a converter.
Value FindValidImportValue(const IValueConverter* converter, const std::string& errDescription,
                           orin::model::ProcessListener& listener, const std::string& fieldValue);

}  // namespace orin::translator
