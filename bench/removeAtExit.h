#pragma once
// A benchmark's folder in the temporary directory, removed as the process ends.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace bench {

// Removes `dir` as the process ends: a benchmark's board lives until then. The list is never
// destroyed, so that the exit handler never reads a list already destroyed.
inline void RemoveAtExit(const std::filesystem::path& dir) {
  static auto* folders = new std::vector<std::filesystem::path>;
  if (folders->empty()) {
    std::atexit([] {
      std::error_code ec;
      for (const auto& folder : *folders) std::filesystem::remove_all(folder, ec);
    });
  }
  if (std::find(folders->begin(), folders->end(), dir) == folders->end())
    folders->push_back(dir);
}

}  // namespace bench
