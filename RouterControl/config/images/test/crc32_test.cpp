#include "RouterControl/config/images/engine/crc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The same register worked bit by bit, without the table.
std::uint32_t BitwiseCrc(const std::string& text) {
  std::uint32_t crc = 0;
  for (unsigned char byte : text) {
    crc ^= std::uint32_t{byte} << 24;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0xEDB88320u : crc << 1;
    }
  }
  return crc;
}

TEST(Crc32Test, CheckValuesAndTable) {
  struct Case {
    std::string text;
    std::uint32_t crc;
  };
  const Case cases[] = {{"", 0}, {"123456789", 0xFDA41140u}, {"abc", 0x6B1DDC00u}};
  for (const Case& c : cases) {
    EXPECT_EQ(rc::GetBufCrc32(c.text.data(), static_cast<std::uint32_t>(c.text.size())), c.crc) << c.text;
    EXPECT_EQ(BitwiseCrc(c.text), c.crc) << c.text;
  }
  EXPECT_EQ(rc::Crc32::crcTable[1], 0xEDB88320u);
  EXPECT_EQ(rc::Crc32::crcTable[2], 0x36C98560u);
  EXPECT_EQ(rc::Crc32::crcTable[3], 0xDB710640u);
}

TEST(Crc32Test, FileGivesTheCrcOfItsBytes) {
  std::string bytes;
  for (int i = 0; i < 2500; ++i) bytes.push_back(static_cast<char>(i * 7));
  const auto path = std::filesystem::temp_directory_path() / ("crc32_test_" + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_EQ(rc::GetFileCrc32(path), BitwiseCrc(bytes));
  std::filesystem::remove(path);
}

}  // namespace
