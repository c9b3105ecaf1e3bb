#pragma once
// The CRC-32 of the control processor's configuration images: a most-significant-bit-
// first register over the generator word 0xEDB88320 taken as it stands (not reflected),
// seed 0, no final XOR. The same set file gives the same value on every board.

#include <cstdint>
#include <filesystem>

namespace rc {

class Crc32 {
 public:
  explicit Crc32(std::uint32_t seed = 0) : seed_(seed) {}

  // CRC of `length` bytes; `buffer` must not be null.
  std::uint32_t GetBufCrc(const unsigned char* buffer, std::uint32_t length) const;
  // CRC of the whole file, read in blocks of 1024 bytes; a file that cannot be opened
  // is reported (diagnostic and event 85) and gives 0.
  std::uint32_t GetFileCrc(const std::filesystem::path& fileName) const;
  // Prints the table of `polynomial`, six entries to a line.
  static void BuildTable(std::uint32_t polynomial);

  static const std::uint32_t crcTable[256];

 private:
  std::uint32_t seed_;
};

std::uint32_t GetBufCrc32(const void* buffer, std::uint32_t length);
std::uint32_t GetFileCrc32(const std::filesystem::path& fileName);
int BuildTable32(std::uint32_t polynomial);

}  // namespace rc
