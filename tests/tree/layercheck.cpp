// layercheck: reports every include that goes against the tree's table of directions.
//   layercheck [--root DIR] [--table FILE]
#include <cstring>
#include <exception>
#include <iostream>

#include "tests/tree/layerCheck.h"

int main(int argc, char** argv) {
  std::filesystem::path root = ".";
  std::filesystem::path table;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << "usage: layercheck [--root DIR] [--table FILE]\n"
                   "Reports every include of a project header that the including folder may not use,\n"
                   "as the table (default DIR/tests/tree/layers.txt) gives the directions.\n";
      return 0;
    }
    if (arg == "--version") {
      std::cout << "layercheck 1.0\n";
      return 0;
    }
    if ((arg == "--root" || arg == "--table") && i + 1 < argc) {
      (arg == "--root" ? root : table) = argv[++i];
      continue;
    }
    std::cerr << "layercheck: unknown argument '" << arg << "' (see --help)\n";
    return 2;
  }
  if (table.empty()) table = root / "tests/tree/layers.txt";
  try {
    const auto violations = tree::CheckTree(root, tree::ReadLayers(table));
    for (const auto& violation : violations) std::cout << violation << '\n';
    if (!violations.empty()) {
      std::cerr << "layercheck: " << violations.size() << " include(s) against the table's directions\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "layercheck: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
