#include "RouterControl/core/util/littleEndian.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

template <typename T>
std::array<std::uint8_t, sizeof(T)> BytesOf(const T& value) {
  std::array<std::uint8_t, sizeof(T)> bytes;
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

TEST(LittleEndian, StoresLeastSignificantByteFirst) {
  const rc::le_dword dword(0x0A0B0C0Du);
  EXPECT_EQ(BytesOf(dword), (std::array<std::uint8_t, 4>{0x0D, 0x0C, 0x0B, 0x0A}));
  EXPECT_EQ(static_cast<std::uint32_t>(dword), 0x0A0B0C0Du);
  const rc::le_word word(0xBEEF);
  EXPECT_EQ(BytesOf(word), (std::array<std::uint8_t, 2>{0xEF, 0xBE}));
}

TEST(LittleEndian, AdditionWrapsAtItsWidth) {
  rc::le_dword dword(0xFFFFFFFFu);
  dword += rc::le_dword(1);
  EXPECT_EQ(static_cast<std::uint32_t>(dword), 0u);
  rc::le_word word(0xFFFE);
  word += rc::le_word(3);
  EXPECT_EQ(static_cast<std::uint16_t>(word), 1);
  rc::le_dword sum(0x00FF00FFu);
  sum += rc::le_dword(0x00010001u);
  EXPECT_EQ(static_cast<std::uint32_t>(sum), 0x01000100u);
}

}  // namespace
