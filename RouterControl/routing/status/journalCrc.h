#pragma once
// The journal's CRC: the image CRC (GetBufCrc32: most significant bit first over the word
// 0xEDB88320, seed 0, no final inversion). A take's records go by the journal twice (as its
// lists are sent on and as they complete), and eight bytes a step through tables cost more
// than the rest of the journal's write: where the processor multiplies without carries, the
// bytes are folded sixteen at a time instead, to the same value.

#include <cstddef>
#include <cstdint>

namespace rc {

// The CRC of `size` bytes.
std::uint32_t JournalCrc(const std::uint8_t* bytes, std::size_t size);
// The same, through the tables alone (what JournalCrc gives where the processor cannot fold).
std::uint32_t JournalCrcByTables(const std::uint8_t* bytes, std::size_t size);

}  // namespace rc
