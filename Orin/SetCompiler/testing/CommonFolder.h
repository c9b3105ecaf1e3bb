#pragma once
// The common set a Document's panels and machines need to be compiled: a "cp_info" naming
// every panel type the Document uses (a Cp7100 model for CP-7100 panels, a serial model for the
// others) and a "dev_type" naming every machine-control device type. For tests and benchmarks
// whose sets come from the object model's fixtures rather than the sample.

#include <filesystem>

#include "Orin/TableModel/core/document/Document.h"

namespace orin::setcompiler::testing {

void WriteCommonFolder(model::Document& document, const std::filesystem::path& common);

}  // namespace orin::setcompiler::testing
