#include "RouterControl/host/kernel/wdLib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

class WdLib : public testing::VirtualHostTest {};

std::vector<std::uint32_t> firedAt;  // written in interrupt context, read after advance
int blockingResult = 0;

void recordTick(Arg) {
  firedAt.push_back(tickGet());
}

void tryToBlock(Arg sem) {
  blockingResult = semTake(reinterpret_cast<SEM_ID>(sem), 10) == ERROR ? errnoGet() : 0;
  EXPECT_TRUE(intContext());
}

TEST_F(WdLib, FiresOnceAtTheRightTick) {
  firedAt.clear();
  WDOG_ID wd = wdCreate();
  advance(3);
  ASSERT_EQ(wdStart(wd, 5, recordTick, 0), OK);
  advance(4);
  EXPECT_TRUE(firedAt.empty());
  advance(1);
  EXPECT_EQ(firedAt, (std::vector<std::uint32_t>{8}));
  advance(20);
  EXPECT_EQ(firedAt.size(), 1u);
  wdDelete(wd);
}

TEST_F(WdLib, RestartMovesAndCancelStops) {
  firedAt.clear();
  WDOG_ID wd = wdCreate();
  wdStart(wd, 5, recordTick, 0);
  advance(2);
  wdStart(wd, 5, recordTick, 0);
  advance(6);
  EXPECT_EQ(firedAt, (std::vector<std::uint32_t>{7}));
  wdStart(wd, 0, recordTick, 0);  // 0: the next tick
  wdCancel(wd);
  advance(5);
  EXPECT_EQ(firedAt.size(), 1u);
  wdDelete(wd);
}

TEST_F(WdLib, RoutineMayGiveButNotBlock) {
  SEM_ID sem = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  std::atomic<std::uint32_t> wokenAt{0};
  taskSpawn("tWaiter", 100, 0, 0, [&] {
    semTake(sem, WAIT_FOREVER);
    wokenAt = tickGet();
  });
  WDOG_ID giver = wdCreate();
  wdStart(
      giver, 2, [](Arg s) { semGive(reinterpret_cast<SEM_ID>(s)); }, reinterpret_cast<Arg>(sem));
  WDOG_ID blocker = wdCreate();
  wdStart(blocker, 1, tryToBlock, reinterpret_cast<Arg>(sem));
  advance(2);
  EXPECT_EQ(blockingResult, S_intLib_NOT_ISR_CALLABLE);
  EXPECT_EQ(wokenAt, 2u);
}

}  // namespace
}  // namespace rtos
