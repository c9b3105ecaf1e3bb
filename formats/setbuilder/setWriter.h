#pragma once
// Writes a configuration set as the control processor's configuration file: the list
// container of formats/listContainer.h (no file header), one list per table, every
// multi-byte field most significant byte first. Written from the record layouts alone,
// apart from the readers, so that each checks the other.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/listContainer.h"
#include "formats/setbuilder/setDescription.h"

namespace rc::setbuilder {

class SetWriter {
 public:
  // The configuration file: Lists(set) encoded without a file header.
  static std::vector<std::uint8_t> Write(const SetDescription& set);
  // The lists before encoding, in file order, for a writer that adds the file header.
  static std::vector<formats::ContainerList> Lists(const SetDescription& set);
  // A card program as the card takes it: the 100-byte attribute record (CRC-32 of the
  // bytes and their count, least significant byte first; type, name and text padded
  // with zeros), then the bytes.
  static std::vector<std::uint8_t> CardImageBytes(const CardImage& image);
  static constexpr std::size_t kCardRecordBytes = 100;
  // The CRC-32 a card's attribute record holds of its bytes.
  static std::uint32_t ImageCrc(const std::uint8_t* bytes, std::size_t count);
};

}  // namespace rc::setbuilder
