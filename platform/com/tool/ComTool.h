#pragma once
// comtool, the component layer's command-line tool, as a function the program and its tests call.

#include <iosfwd>
#include <string>
#include <vector>

namespace platform::com {

// The command-line tool `comtool`: the class table, the running servers, and calls to
// components. Returns the exit code (0 success, 1 failure, 2 usage).
int runComTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace platform::com
