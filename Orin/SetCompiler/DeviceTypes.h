#pragma once
// The installation's device types (the common set's "dev_type"): a line each, the name in its
// first ten columns (the first eight kept), then the type's number and flag, each 0 to 65535
// (a missing flag is 0). Blank lines are skipped; a line's closing CR is not part of it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/setbuilder/setDescription.h"

namespace orin::setcompiler {

struct DeviceTypes {
  std::vector<rc::setbuilder::MachineType> types;
  std::string error;  // empty when every line was read; else "line N: ..." and no types
};

DeviceTypes ParseDeviceTypes(std::string_view text);

}  // namespace orin::setcompiler
