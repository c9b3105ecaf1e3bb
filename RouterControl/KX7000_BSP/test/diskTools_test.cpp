#include "RouterControl/KX7000_BSP/storage/diskTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "RouterControl/KX7000_BSP/test/boardFixture.h"

namespace bsp::test {
namespace {

using DiskToolsTest = BoardFixture;

ConsoleAsk answer(const char* text) {
  return [text](std::string& line) {
    line = text;
    return true;
  };
}

TEST(DiskPartSize, SplitsTheDiskAsTheToolSays) {
  struct Case {
    int total;
    int nParts, size2, size3, size4;
  };
  const Case cases[] = {{80, 4, 30, 30, 30}, {20, 4, 20, 20, 20}, {4, 2, 50, 0, 0}, {6, 3, 40, 30, 0}};
  for (const auto& c : cases) {
    diskPartSizes() = PartitionSizes{};
    diskPartSize(c.total);
    const auto& s = diskPartSizes();
    EXPECT_EQ(s.nParts, c.nParts) << c.total;
    EXPECT_EQ(s.size2, c.size2) << c.total;
    EXPECT_EQ(s.size3, c.size3) << c.total;
    EXPECT_EQ(s.size4, c.size4) << c.total;
  }
  diskPartSizes() = PartitionSizes{};
}

TEST(DiskTools, PartitionTypeNamesAndSignature) {
  EXPECT_STREQ(decodePartType(0x06), "PART_TYPE_DOS4 16-bit FAT >= 32M");
  EXPECT_STREQ(decodePartType(0x83), "Other");
  std::uint8_t sector[512] = {};
  std::uint16_t word = 0;
  EXPECT_TRUE(checkSignature(sector, &word));
  sector[510] = 0x55;
  sector[511] = 0xAA;
  EXPECT_FALSE(checkSignature(sector, &word));
  EXPECT_EQ(word, 0xAA55);
}

// The master boot record as the PC format lays it out: four 16-byte entries
// from byte 446 (status, CHS start, type, CHS end, start LBA, sectors), 55 AA.
TEST_F(DiskToolsTest, DiskPartWritesAMasterBootRecord) {
  ASSERT_EQ(diskPart(0, 0, answer("y")), 0);
  std::ifstream in(dir_ / "b1" / "ata1.img", std::ios::binary);
  std::uint8_t mbr[512];
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(mbr), sizeof mbr));
  // 64 MB: sectors 63 to 131071, CHS 0/1/1 to 130/0/32.
  const std::uint8_t expected[16] = {0x80, 0x01, 0x01, 0x00, 0x06, 0x00, 0x20, 0x82,
                                     0x3F, 0x00, 0x00, 0x00, 0xC1, 0xFF, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(mbr + 446, expected, 16), 0);
  EXPECT_EQ(mbr[510], 0x55);
  EXPECT_EQ(mbr[511], 0xAA);
  std::uint8_t empty[48] = {};
  EXPECT_EQ(std::memcmp(mbr + 462, empty, 48), 0) << "one partition only";
  ASSERT_EQ(ataMkBoot(0, 0, answer("Y")), 0);
  std::uint8_t after[512];
  ASSERT_EQ(ataRead(0, 0, 0, 0, 1, 1, after), 0);
  EXPECT_EQ(std::memcmp(after + 446, expected, 16), 0) << "the loader leaves the partition table";
  EXPECT_NE(after[0], 0);
}

TEST_F(DiskToolsTest, OperatorMayRefuse) {
  EXPECT_EQ(diskPart(0, 0, answer("no")), -1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b1" / "ata1.img"));
  EXPECT_EQ(ataRead(2, 0, 0, 0, 1, 1, nullptr), -1);
}

}  // namespace
}  // namespace bsp::test
