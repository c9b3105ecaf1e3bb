#pragma once
// The sample set's files for the targets whose input is a set folder: the three tables every set
// must have and the common set beside it, copied from the source tree's examples.

#include <filesystem>
#include <system_error>

#include "fuzz/folderInput.h"
#include "fuzz/fuzzCheck.h"

namespace fuzz {

// Makes `set` and `common` and copies into them the network description, the serial protocols
// and the switcher description of the sample set STUDIO, and the common set's files.
inline void CopySampleSet(const std::filesystem::path& set, const std::filesystem::path& common) {
  namespace fs = std::filesystem;
  const fs::path sample = fs::path(CORVANE_SOURCE_ROOT) / "examples" / "sets";
  std::error_code ec;
  fs::create_directories(set, ec);
  fs::create_directories(common, ec);
  const auto copy = [](const fs::path& from, const fs::path& to) {
    std::error_code failed;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, failed);
    Require(!failed, "the sample set is copied");
  };
  for (const char* name : {"networkd", "sb_portp", "sw_descr"}) copy(sample / "STUDIO" / name, set / name);
  for (const char* name : {"cp_info", "dev_type", "password"}) copy(sample / "common" / name, common / name);
}

// `folder` emptied, the sample set copied into `set` and `common` inside it (see CopySampleSet),
// and the folder kept in that state from one input to the next.
inline KeptFolder KeptSampleSet(const std::filesystem::path& folder, const std::filesystem::path& set,
                                const std::filesystem::path& common) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  CopySampleSet(set, common);
  return KeptFolder(folder);
}

}  // namespace fuzz
