#pragma once
// The list container of the control network: a composite file of named lists of
// big-endian records. Both the PC programs and the control processor read it, so its
// byte layout lives here once; each side wraps it in its own classes.
//
//   [file header, 6 bytes: "CNFG", CRC-16 of the rest, low byte first]   (some files)
//   list: name (14 bytes, NUL-padded) | body length (u32 BE) | body | pad to even
//   ...
//   end marker: 14 zero bytes | 0xFFFFFFFF

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/bigEndian.h"

namespace formats {

inline constexpr std::size_t kContainerHeaderSize = 6;
inline constexpr std::size_t kListHeaderSize = 18;
inline constexpr std::size_t kListNameSize = 14;
inline constexpr std::uint32_t kListEndMarker = 0xFFFFFFFF;
inline constexpr std::string_view kContainerSignature = "CNFG";

// A list body is followed by one pad byte when its length is odd.
inline constexpr std::uint64_t paddedListLength(std::uint32_t length) {
  return (std::uint64_t{length} + 1) & ~std::uint64_t{1};
}

struct ListHeader {
  std::string name;  // up to 13 characters, as stored (no case change)
  std::uint32_t length = 0;

  bool isEndMarker() const { return length == kListEndMarker; }
};

ListHeader decodeListHeader(std::span<const std::uint8_t, kListHeaderSize> bytes);
// Whether a stored list name is one a set's writer makes: printable characters only. A file
// whose first list has another is not a compiled set at all (its bytes are no list header).
bool isListName(std::string_view name);
// Names longer than 13 characters are cut so that the name stays NUL-terminated.
std::array<std::uint8_t, kListHeaderSize> encodeListHeader(std::string_view name, std::uint32_t length);
std::array<std::uint8_t, kListHeaderSize> encodeListEndMarker();

// The stored CRC of a file header (bytes 4-5, low byte first).
std::uint16_t decodeContainerCrc(std::span<const std::uint8_t, kContainerHeaderSize> header);
std::array<std::uint8_t, kContainerHeaderSize> encodeContainerHeader(std::uint16_t crc);

// CRC of a whole container image: every byte after the file header.
std::uint16_t containerCrc(std::span<const std::uint8_t> image);

struct ContainerList {
  std::string name;
  std::vector<std::uint8_t> body;
};

// A complete container image: optional file header (with its CRC), the lists with
// their pad bytes (zero), and the end marker.
std::vector<std::uint8_t> encodeContainer(std::span<const ContainerList> lists, bool withHeader);

}  // namespace formats
