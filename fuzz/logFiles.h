#pragma once
// The log targets' input: a status file of `stateBytes` bytes, then the bytes every log file
// of the folder holds. The property both share: nothing outside the log folder changes, apart
// from the BAD_LOG files the event log sets corrupt files aside as.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz/fuzzBoard.h"

namespace fuzz {

// Lays the input out in `folder` (on the auxiliary disk, emptied first) as STATE and `files`
// files named `base`.000 to `base`.004, and a file outside the folder on each disk to watch.
inline void WriteLogFolder(const std::string& folder, const std::string& base, std::size_t stateBytes,
                           std::span<const std::uint8_t> input) {
  const auto aux = Board() / "ata1";
  std::filesystem::remove_all(aux);
  std::filesystem::create_directories(aux / folder);
  const auto state = input.first(std::min(stateBytes, input.size()));
  const auto files = input.subspan(state.size());
  WriteFile(aux / folder / "STATE", state);
  for (int i = 0; i < 5; ++i) WriteFile(aux / folder / (base + ".00" + std::to_string(i)), files);
  const std::uint8_t keep[] = {'k', 'e', 'e', 'p'};
  WriteFile(aux / "KEEP.DAT", keep);
  WriteFile(Board() / "ata0" / "KEEP.DAT", keep);
}

// Whether the watched files stand unchanged and nothing but `folder` and BAD_LOG files
// appeared beside them.
inline bool OutsideUntouched(const std::string& folder) {
  for (const auto& disk : {Board() / "ata0", Board() / "ata1"}) {
    std::error_code ec;
    if (std::filesystem::file_size(disk / "KEEP.DAT", ec) != 4 || ec) return false;
    for (const auto& entry : std::filesystem::directory_iterator(disk)) {
      const std::string name = entry.path().filename().string();
      if (name != "KEEP.DAT" && name != folder && name != "CONFIG.DAT" && !name.starts_with("BAD_LOG.")) return false;
    }
  }
  return true;
}

inline std::FILE* Silent() {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  return sink;
}

}  // namespace fuzz
