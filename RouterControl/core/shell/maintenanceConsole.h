#pragma once
// The console a maintenance command talks to: where it prints, and how it reads the
// operator's next answer (a line without its end; false at end of input).

#include <cstdio>
#include <functional>
#include <string>

namespace rc {

struct MaintenanceConsole {
  std::FILE* out = stdout;
  std::function<bool(std::string&)> ask = [](std::string&) { return false; };
};

}  // namespace rc
