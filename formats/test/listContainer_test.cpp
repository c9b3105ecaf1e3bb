#include "formats/listContainer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two lists written out by hand: "AB" with an odd 3-byte body (one pad byte), "cd"
// empty, then the end marker; the header CRC is CRC-16/MODBUS of bytes 6 onwards.
std::vector<std::uint8_t> handWrittenImage() {
  std::vector<std::uint8_t> image = {'C', 'N', 'F', 'G', 0, 0};
  const std::uint8_t lists[] = {
      'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x03, 0x11, 0x22, 0x33, 0x00,
      'c', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00,
      0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
  };
  image.insert(image.end(), std::begin(lists), std::end(lists));
  return image;
}

TEST(ListContainer, EncodesTheHandWrittenImage) {
  const formats::ContainerList lists[] = {{"AB", {0x11, 0x22, 0x33}}, {"cd", {}}};
  auto expected = handWrittenImage();
  const auto crc = formats::containerCrc(expected);
  expected[4] = static_cast<std::uint8_t>(crc);
  expected[5] = static_cast<std::uint8_t>(crc >> 8);
  EXPECT_EQ(formats::encodeContainer(lists, true), expected);
  EXPECT_EQ(formats::decodeContainerCrc(std::span<const std::uint8_t, 6>(expected.data(), 6)), crc);
}

TEST(ListContainer, HeaderFieldsAreBigEndianAndNamesAreCut) {
  const auto header = formats::encodeListHeader("sw_descr.flg.too.long", 0x01020304);
  EXPECT_EQ(header[12], '.');
  EXPECT_EQ(header[13], 0) << "the name stays terminated";
  EXPECT_EQ(header[14], 0x01);
  EXPECT_EQ(header[17], 0x04);
  const auto decoded = formats::decodeListHeader(header);
  EXPECT_EQ(decoded.name, "sw_descr.flg.");
  EXPECT_EQ(decoded.length, 0x01020304u);
  EXPECT_TRUE(formats::decodeListHeader(formats::encodeListEndMarker()).isEndMarker());
}

TEST(ListContainer, PaddedLength) {
  EXPECT_EQ(formats::paddedListLength(0), 0u);
  EXPECT_EQ(formats::paddedListLength(5), 6u);
  EXPECT_EQ(formats::paddedListLength(0xFFFFFFFE), 0xFFFFFFFEu);
  EXPECT_EQ(formats::paddedListLength(0xFFFFFFFD), 0xFFFFFFFEu);
}

}  // namespace
