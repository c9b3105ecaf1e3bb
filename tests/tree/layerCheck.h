#pragma once
// The include-direction check of the source tree: reads the table of which folders each folder
// may include (layers.txt) and reports every quoted include of a project header that the
// including file's folder may not use.

#include <filesystem>
#include <string>
#include <vector>

namespace tree {

struct Layer {
  std::string folder;                // path from the source root, without a trailing slash
  std::vector<std::string> allowed;  // folders its sources may include
};

// Reads the table; throws std::runtime_error naming the line of a malformed entry. A row whose
// name starts with '@' is a named set of folders and headers, not a folder: a later row that
// names the set may include what it lists (a header named alone, not its folder).
std::vector<Layer> ReadLayers(const std::filesystem::path& table);

// One include that goes against the table: "file:line: includes header (folder may include: ...)".
using Violation = std::string;

// Walks every C++ source and header under the table's folders below `root` (skipping build
// folders) and returns the violations in file order; empty when the tree keeps its directions.
// A source belongs to the longest folder of the table that holds it; a sub-folder with a row of
// its own is not part of its parent folder. A folder may include itself and what its row names.
// A testing/ folder serves tests only (test/ folders, tests/, bench/ and fuzz/); a test/ folder may
// also include the testing/ and fixtures/ folders of any folder that holds it.
std::vector<Violation> CheckTree(const std::filesystem::path& root, const std::vector<Layer>& layers);

}  // namespace tree
