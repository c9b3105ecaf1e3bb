#pragma once
// CRC-16 over composite list files and lists: the control network's CRC, with the
// running value passed in and returned so a CRC can be built over several calls.
// Start from formats::kCrc16Start (0xFFFF) for the value composite files carry.

#include <cstdint>
#include <cstdio>

namespace suite::crvtabs {

// Folds up to `count` bytes read from the stream's position into `crc`.
// Returns true when all `count` bytes were read, false when the file ended first.
bool Crc(std::FILE* stream, long count, std::uint16_t& crc);

// Folds `count` bytes of `data` into `crc`.
void Crc(const void* data, long count, std::uint16_t& crc);

}  // namespace suite::crvtabs
