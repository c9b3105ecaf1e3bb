#include <iostream>

#include "platform/registry/tool/SettingsTool.h"

int main(int argc, char** argv) {
  return platform::registry::runSettingsTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
