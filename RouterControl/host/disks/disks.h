#pragma once
// The board's disks: "/ata0" (boot) and "/ata1" (auxiliary) are the directories
// DIR/ata0 and DIR/ata1. Names are looked up ignoring letter case, as the board's
// disks did; a name that does not exist yet keeps the caller's case.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace rtos {

// The longest board path the board's file system takes; longer ones name nothing.
inline constexpr std::size_t kMaxBoardPath = 255;

class Disks {
 public:
  // The host path of a board path ("/ata0/Config/A.CFG"), or empty when the path names
  // no disk, climbs out of it ("..") or names /ata1 on a board without it.
  static std::optional<std::filesystem::path> resolve(std::string_view boardPath);

  // Free bytes on the disk holding the board path; -1 when unknown.
  static std::int64_t freeBytes(std::string_view boardPath);

  // Creates (or truncates) a file of `bytes` bytes reserved at once on the disk.
  // Returns false, errno set, when the path is bad or the space is not there.
  static bool createContiguous(std::string_view boardPath, std::uint64_t bytes);

  static bool hasAuxDisk();
};

// Finds `name` in `dir` ignoring letter case; the exact-case path when none exists.
std::filesystem::path findIgnoringCase(const std::filesystem::path& dir, std::string_view name);

}  // namespace rtos
