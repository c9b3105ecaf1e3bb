#include <iostream>

#include "platform/com/tool/ComTool.h"

int main(int argc, char** argv) {
  return platform::com::runComTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
