// routercontrol: one simulated control-processor board. See boardMain.h.

#include <string>
#include <vector>

#include "RouterControl/app/boardMain.h"
#include "RouterControl/host/commandLine.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  const cli::Program program("routercontrol", rtos::CommandLine::usage());
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) {
    return code;
  }
  std::string error;
  bool usageFault = true;
  auto options = rtos::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), &error, &usageFault);
  if (!options) {
    return usageFault ? program.usageError(error) : program.fail(error);
  }
  return rc::runBoard(*options);
}
