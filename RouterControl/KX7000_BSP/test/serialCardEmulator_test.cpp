#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"

#include <gtest/gtest.h>

#include <fstream>

#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/KX7000_BSP/test/boardFixture.h"

namespace bsp::test {
namespace {

TEST(SerialCardsFile, Lines) {
  std::string error;
  auto cards = serialCardsParse("# the cards\n0 router router:unconfirmed:3\n\n2 unused router:never  # last\n", &error);
  ASSERT_TRUE(cards) << error;
  ASSERT_EQ(cards->size(), 2u);
  EXPECT_EQ((*cards)[0].slot, 0);
  EXPECT_EQ((*cards)[0].ports[0].role, EmulatedPort::Role::Router);
  EXPECT_EQ((*cards)[0].ports[1].reply, EmulatedPort::Reply::Unconfirmed);
  EXPECT_EQ((*cards)[0].ports[1].fields, 3);
  EXPECT_EQ((*cards)[0].ports[2].role, EmulatedPort::Role::Unused) << "ports not given are unused";
  EXPECT_EQ((*cards)[1].slot, 2);
  EXPECT_EQ((*cards)[1].ports[1].reply, EmulatedPort::Reply::Never);

  const std::pair<const char*, const char*> bad[] = {
      {"3 router", "line 1: no slot 0 to 2"},
      {"0 router\n0 unused", "line 2: slot 0 given twice"},
      {"x", "line 1: no slot 0 to 2"},
      {"0 a b c d e f g h i", "line 1: unknown port role \"a\""},
      {"0 unused unused unused unused unused unused unused unused unused", "line 1: more than eight ports"},
      {"0 router:sometimes", "line 1: unknown port role \"router:sometimes\""},
      {"0 router:never:-1", "line 1: unknown port role \"router:never:-1\""},
      {"0 router:never:2:3", "line 1: unknown port role \"router:never:2:3\""},
      {"0 unused:1", "line 1: unknown port role \"unused:1\""},
  };
  for (const auto& [text, message] : bad) {
    EXPECT_FALSE(serialCardsParse(text, &error)) << text;
    EXPECT_EQ(error, message);
  }
}

using SerialCardsBoard = BoardFixture;

TEST_F(SerialCardsBoard, TheBoardFileInsertsTheCards) {
  const auto file = dir_ / "serial-cards";
  std::ofstream(file) << "1 router\n";
  ASSERT_EQ(serialCardsStart(file), 0);
  EXPECT_EQ(serialAutoInstall(), 1);
  EXPECT_EQ(serialIoAddrsGet(0), 0x250u);
  EXPECT_EQ(serialCardExpire(1), -1) << "no second card";
  std::ofstream(file) << "1 router\n4 router\n";
  EXPECT_EQ(serialCardsStart(file), -1) << "a file not understood gives no card";
  EXPECT_EQ(serialCardsStart(dir_ / "none"), 0) << "no file, no card";
}

}  // namespace
}  // namespace bsp::test
