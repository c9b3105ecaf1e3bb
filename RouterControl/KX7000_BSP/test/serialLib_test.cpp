#include "RouterControl/KX7000_BSP/serial/serialLib.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"
#include "RouterControl/KX7000_BSP/test/boardFixture.h"

namespace bsp::test {
namespace {

using SerialLibTest = BoardFixture;

SerialCardHardware& cards() {
  return SerialCardHardware::Instance();
}

std::vector<std::pair<std::uint16_t, std::uint32_t>>& received() {
  static std::vector<std::pair<std::uint16_t, std::uint32_t>> log;
  return log;
}

TEST_F(SerialLibTest, NoCardsNoServiceList) {
  EXPECT_EQ(serialAutoInstall(), 0);
  errno = 0;
  EXPECT_EQ(serialAddSvcRoutine(+[](std::uint16_t, std::uint32_t) {}), -1);
  EXPECT_EQ(errno, 0x1F80003);
  EXPECT_EQ(serialDpramAddrsGet(0), 0u);
  EXPECT_EQ(errno, 0x1F80002);
}

TEST_F(SerialLibTest, CardsInstallInSlotOrder) {
  cards().Insert(0, 0x15);
  cards().Insert(2);
  EXPECT_EQ(serialAutoInstall(), 2);
  EXPECT_EQ(serialInit(0x240, 0xA4000), 0) << "installing a base twice keeps one entry";
  EXPECT_EQ(serialNumOfCardsGet(), 2);
  EXPECT_EQ(serialIoAddrsGet(1), 0x260u);
  EXPECT_EQ(serialDpramAddrsGet(1), 0xAC000u);
  EXPECT_EQ(serialCardNumGet(0xAC000), 1);
  EXPECT_EQ(serialCardNumGet(0xA8000), 3) << "one past the last possible card";
  EXPECT_EQ(serialIoBaseFromDpramAdrs(0xA4000), 0x240u);
  EXPECT_EQ(serialFpgaRevisionGet(0x240), 0x15);
  EXPECT_EQ(serialInit(0x250, 0xA8000), -1) << "no card in that slot";
  EXPECT_NE(cards().Window(0xAC000 + 10), nullptr) << "the window is mapped";
}

TEST_F(SerialLibTest, CardInterruptReachesTheRoutinesWithItsReason) {
  cards().Insert(0);
  ASSERT_EQ(serialAutoInstall(), 1);
  received().clear();
  ASSERT_EQ(
      serialAddSvcRoutine(+[](std::uint16_t reason, std::uint32_t window) { received().emplace_back(reason, window); }),
      0);
  cards().CardInterrupt(0, 0x1234);  // the port holds 0x3412
  ASSERT_EQ(received().size(), 1u);
  EXPECT_EQ(received()[0].first, 0x1234);
  EXPECT_EQ(received()[0].second, 0xA4000u);
  cards().CardWatchdog(0, 0xBEEF);
  EXPECT_EQ(serialWatchDogGet(0x240), 0xBEEF);
}

TEST_F(SerialLibTest, PerCardControlBits) {
  cards().Insert(1);
  ASSERT_EQ(serialAutoInstall(), 1);
  EXPECT_EQ(serialReset(0x250, 1), 0);
  EXPECT_EQ(serialReset(0x250, 0), 0);
  EXPECT_EQ(serialTransmitterStateSet(0x250, 0), 0);
  EXPECT_EQ(serialWatchDogEnable(0x250), 0);
  EXPECT_EQ(serialWatchDog(0x250), 1);
  EXPECT_EQ(serialHostIntAssert(0x250), 0);
  EXPECT_FALSE(serialIsHostIntServiced(0x250));
  cards().CardServiceHostInterrupt(1);
  EXPECT_TRUE(serialIsHostIntServiced(0x250));
  EXPECT_EQ(serialIntConfigSet(0x250, 9, 0, 1), -1);
  ASSERT_EQ(serialIntConfigSet(0x250, 12, 0, 1), 0);
  EXPECT_EQ(cards().In16(0x252) & 0x8F, 0x8F) << "line index 7, mode bit, enabled";
  EXPECT_EQ(cards().In16(0x252) & 0x0060, 0x0060) << "released from reset, transmitters on";
  EXPECT_EQ(serialReset(0x240, 0), -1);
}

}  // namespace
}  // namespace bsp::test
