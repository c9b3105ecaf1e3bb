#pragma once
// The status file of the event log ("STATE", 1620 bytes, little-endian): the current file's
// index, one 272-byte entry per log file (descriptor, bytes used, 256-byte path, start and
// end time) and the 256-byte layout revision text.

#include <array>
#include <cstdint>
#include <string>

namespace rc {

struct LogManagerState {
  static constexpr std::size_t kBytes = 1620;
  static constexpr int kFiles = 5;

  struct LogFile {
    std::uint32_t descriptor = 0;  // meaningless when read back
    std::uint32_t bytesUsed = 0;
    std::string name;              // board path, at most 255 characters
    std::uint32_t startTime = 0;   // calendar seconds, 0 = never written
    std::uint32_t endTime = 0;     // 0 = not closed
  };

  std::uint32_t current = 0;
  std::array<LogFile, kFiles> files{};
  std::string revision;

  std::array<std::uint8_t, kBytes> Encode() const;
  // Reads what `length` bytes hold; missing bytes read as zero.
  static LogManagerState Decode(const std::uint8_t* bytes, std::size_t length);
};

}  // namespace rc
