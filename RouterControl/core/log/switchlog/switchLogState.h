#pragma once
// The status file of the switch log ("STATE", 1600 bytes, little-endian): the current file's
// index, per log file a u32 (the descriptor while open, 0 in the file), the 256-byte path and
// the start and end times, then the 256-byte revision text.

#include <array>
#include <cstdint>
#include <string>

namespace rc {

struct SwitchLogState {
  static constexpr std::size_t kBytes = 1600;
  static constexpr int kFiles = 5;

  struct LogFile {
    int descriptor = -1;  // open descriptor, -1 when closed; stored as 0
    std::string name;
    std::uint32_t startTime = 0;  // 0 = never written
    std::uint32_t endTime = 0;    // 0 = not closed
  };

  std::uint32_t current = 0;
  std::array<LogFile, kFiles> files{};
  std::string revision;

  std::array<std::uint8_t, kBytes> Encode() const;
  static SwitchLogState Decode(const std::uint8_t* bytes, std::size_t length);
};

}  // namespace rc
