#pragma once
// `dump`: a file in hexadecimal and as characters, 16 bytes a line with the offset in the
// file. Missing names are asked for.

#include "RouterControl/core/shell/maintenanceConsole.h"

namespace rc {

// Dumps `input` into `output` (null: the console). 0; -1 when the input cannot be read or the
// output cannot be written (said on the console).
int dump(const char* input, const char* output, const MaintenanceConsole& console);

}  // namespace rc
