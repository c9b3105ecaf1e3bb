#include <iostream>

#include "cli/program.h"
#include "platform/registry/tool/SettingsTool.h"

int main(int argc, char** argv) {
  const cli::Program program("corvane-settings", platform::registry::settingsToolUsage());
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) {
    return code;
  }
  return platform::registry::runSettingsTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
