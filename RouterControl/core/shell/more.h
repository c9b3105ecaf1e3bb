#pragma once
// `more`: pages text files on the console, 23 lines a screen, asking the operator at each
// "--more--" (q quits, n goes to the next file, an empty answer shows one more line, any
// other key the next page). "-o NAME" (or "-oNAME") sends the text into that file instead,
// without paging. With no file names the operator's own input is shown. Bytes that are not
// text (a binary log file) show as "~", in rows of 80. 0; -1 when a file could not be read or
// the output file could not be written (each said on the console).

#include <string>
#include <vector>

#include "RouterControl/core/shell/maintenanceConsole.h"

namespace rc {

int more(const std::vector<std::string>& arguments, const MaintenanceConsole& console);

}  // namespace rc
