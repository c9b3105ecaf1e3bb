// layercheck: reports every include that goes against the tree's table of directions.
//   layercheck [--root DIR] [--table FILE]
#include <exception>
#include <iostream>

#include "cli/program.h"
#include "tests/tree/layerCheck.h"

int main(int argc, char** argv) {
  const cli::Program program("layercheck",
                             "usage: layercheck [--root DIR] [--table FILE]\n"
                             "Reports every include of a project header that the including folder may not use,\n"
                             "as the table (default DIR/tests/tree/layers.txt) gives the directions.\n");
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) return code;
  std::filesystem::path root = ".";
  std::filesystem::path table;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--root" || arg == "--table") && i + 1 < argc) {
      (arg == "--root" ? root : table) = argv[++i];
      continue;
    }
    return program.usageError("unknown argument '" + arg + "'");
  }
  if (table.empty()) table = root / "tests/tree/layers.txt";
  try {
    const auto violations = tree::CheckTree(root, tree::ReadLayers(table));
    for (const auto& violation : violations) std::cout << violation << '\n';
    if (!violations.empty()) {
      return program.fail(std::to_string(violations.size()) + " include(s) against the table's directions");
    }
  } catch (const std::exception& error) {
    return program.fail(error.what());
  }
  return 0;
}
