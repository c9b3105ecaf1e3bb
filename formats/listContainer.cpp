#include "formats/listContainer.h"

#include <algorithm>
#include <cstring>

#include "formats/crc16.h"

namespace formats {

ListHeader decodeListHeader(std::span<const std::uint8_t, kListHeaderSize> bytes) {
  ListHeader header;
  const auto* name = reinterpret_cast<const char*>(bytes.data());
  header.name.assign(name, strnlen(name, kListNameSize));
  header.length = readBigEndian32(bytes.data() + kListNameSize);
  return header;
}

bool isListName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::array<std::uint8_t, kListHeaderSize> encodeListHeader(std::string_view name, std::uint32_t length) {
  std::array<std::uint8_t, kListHeaderSize> bytes{};
  const auto n = std::min(name.size(), kListNameSize - 1);
  if (n > 0) {  // an empty name (the end marker) may have no data at all
    std::memcpy(bytes.data(), name.data(), n);
  }
  writeBigEndian32(bytes.data() + kListNameSize, length);
  return bytes;
}

std::array<std::uint8_t, kListHeaderSize> encodeListEndMarker() {
  return encodeListHeader({}, kListEndMarker);
}

std::uint16_t decodeContainerCrc(std::span<const std::uint8_t, kContainerHeaderSize> header) {
  return static_cast<std::uint16_t>(header[4] | (header[5] << 8));
}

std::array<std::uint8_t, kContainerHeaderSize> encodeContainerHeader(std::uint16_t crc) {
  return {'C', 'N', 'F', 'G', static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)};
}

std::uint16_t containerCrc(std::span<const std::uint8_t> image) {
  if (image.size() <= kContainerHeaderSize) {
    return kCrc16Start;
  }
  return crc16(image.data() + kContainerHeaderSize, image.size() - kContainerHeaderSize);
}

std::vector<std::uint8_t> encodeContainer(std::span<const ContainerList> lists, bool withHeader) {
  std::vector<std::uint8_t> image;
  if (withHeader) {
    image.resize(kContainerHeaderSize);
  }
  const auto append = [&image](const auto& bytes) { image.insert(image.end(), bytes.begin(), bytes.end()); };
  for (const auto& list : lists) {
    append(encodeListHeader(list.name, static_cast<std::uint32_t>(list.body.size())));
    append(list.body);
    if (list.body.size() % 2 != 0) {
      image.push_back(0);
    }
  }
  append(encodeListEndMarker());
  if (withHeader) {
    const auto header = encodeContainerHeader(containerCrc(image));
    std::copy(header.begin(), header.end(), image.begin());
  }
  return image;
}

}  // namespace formats
