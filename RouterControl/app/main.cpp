// routercontrol: one simulated control-processor board. See boardMain.h.

#include <cstdio>
#include <string>
#include <vector>

#include "RouterControl/app/boardMain.h"
#include "RouterControl/host/commandLine.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = rtos::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "routercontrol: %s\n%s", error.c_str(), rtos::CommandLine::usage());
    return 2;
  }
  return rc::runBoard(*options);
}
