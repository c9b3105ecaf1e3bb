#pragma once
// The control processor's CRC-16 over buffers and files: the value that BOOTP,
// the control-center command link and board-information answers compare.

#include <cstdint>
#include <filesystem>
#include <string>

namespace rc {

class Crc16 {
 public:
  Crc16() = default;

  // CRC of `length` bytes from the object's start value. `buffer` must not be null.
  std::uint16_t GetBufCrc(const void* buffer, std::uint32_t length) const;

  // CRC of the whole file, read in blocks of 1024 bytes. A file that cannot be opened
  // gives 0 and logs event 85 with the file's name (`shownAs`, the board path the caller knows
  // it by, when given; else the path) and the error; a read error ends the file early and gives
  // the CRC of what was read.
  std::uint16_t GetFileCrc(const std::filesystem::path& path, const std::string& shownAs = {}) const;

 private:
  std::uint16_t start_ = 0xFFFF;  // never changed by a computation
};

std::uint16_t GetBufCrc16(const void* buffer, std::uint32_t length);
std::uint16_t GetFileCrc16(const std::filesystem::path& path, const std::string& shownAs = {});

}  // namespace rc
