#pragma once
// `dump`: a file in hexadecimal and as characters, 16 bytes a line with the offset in the
// file. Missing names are asked for.

#include "RouterControl/core/shell/maintenanceConsole.h"

namespace rc {

// Dumps `input` into `output` (null: the console). Returns 0; errors are printed.
int dump(const char* input, const char* output, const MaintenanceConsole& console);

}  // namespace rc
