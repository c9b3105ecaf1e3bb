#include "RouterControl/host/kernel/semLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

class SemLib : public testing::VirtualHostTest {
 protected:
  std::mutex orderMutex;
  std::vector<std::string> order;  // guarded by orderMutex

  // Spawns a task that takes `sem` and records its name when it gets it.
  void waiter(const char* name, int priority, SEM_ID sem, int timeout = WAIT_FOREVER) {
    taskSpawn(name, priority, 0, 0, [this, name, sem, timeout] {
      STATUS status = semTake(sem, timeout);
      std::lock_guard lock(orderMutex);
      order.push_back(std::string(name) + (status == OK ? "" : ":" + std::string(errnoText(errnoGet()))));
    });
    settle();
  }
};

TEST_F(SemLib, WakeOrderFollowsQueuing) {
  struct Case {
    int options;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {SEM_Q_FIFO, {"tLow", "tHigh", "tMid"}},
      {SEM_Q_PRIORITY, {"tHigh", "tMid", "tLow"}},
  };
  for (const Case& c : cases) {
    order.clear();
    SEM_ID sem = semBCreate(c.options, SEM_EMPTY);
    waiter("tLow", 200, sem);
    waiter("tHigh", 10, sem);
    waiter("tMid", 100, sem);
    int ids[3];
    EXPECT_EQ(semInfo(sem, ids, 3), 3);
    for (int i = 0; i < 3; ++i) {
      semGive(sem);
      settle();
    }
    EXPECT_EQ(order, c.expected) << "options " << c.options;
    EXPECT_EQ(semInfo(sem, nullptr, 0), 0);
    semDelete(sem);
  }
}

TEST_F(SemLib, FlushReleasesEveryWaiterAndLeavesTheSemaphoreEmpty) {
  SEM_ID sem = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  waiter("tA", 100, sem);
  waiter("tB", 100, sem);
  EXPECT_EQ(semFlush(sem), OK);
  settle();
  std::sort(order.begin(), order.end());  // both run at once: their order is the threads'
  EXPECT_EQ(order, (std::vector<std::string>{"tA", "tB"}));
  EXPECT_EQ(semTake(sem, NO_WAIT), ERROR);
  EXPECT_EQ(errnoGet(), S_objLib_OBJ_UNAVAILABLE);
}

TEST_F(SemLib, TimeoutEndsTheWaitAtItsTick) {
  SEM_ID sem = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  waiter("tTimed", 100, sem, 5);
  advance(4);
  EXPECT_TRUE(order.empty());
  advance(1);
  EXPECT_EQ(order, (std::vector<std::string>{"tTimed:S_objLib_OBJ_TIMEOUT"}));
  semGive(sem);  // nobody waits now: the semaphore becomes full
  EXPECT_EQ(semTake(sem, NO_WAIT), OK);
}

TEST_F(SemLib, DeleteWakesWaitersWithAnError) {
  SEM_ID sem = semCCreate(SEM_Q_FIFO, 0);
  waiter("tGone", 100, sem);
  EXPECT_EQ(semDelete(sem), OK);
  settle();
  EXPECT_EQ(order, (std::vector<std::string>{"tGone:S_objLib_OBJ_DELETED"}));
  EXPECT_EQ(semGive(sem), ERROR);
  EXPECT_EQ(errnoGet(), S_objLib_OBJ_ID_ERROR);
}

TEST_F(SemLib, CountingSemaphoreCountsGives) {
  SEM_ID sem = semCCreate(SEM_Q_FIFO, 2);
  EXPECT_EQ(semTake(sem, NO_WAIT), OK);
  EXPECT_EQ(semTake(sem, NO_WAIT), OK);
  EXPECT_EQ(semTake(sem, NO_WAIT), ERROR);
  semGive(sem);
  semGive(sem);
  EXPECT_EQ(semTake(sem, NO_WAIT), OK);
  EXPECT_EQ(semTake(sem, NO_WAIT), OK);
}

TEST_F(SemLib, MutexIsRecursiveAndOwned) {
  SEM_ID mutex = semMCreate(SEM_Q_PRIORITY | SEM_INVERSION_SAFE);
  ASSERT_EQ(semTake(mutex, WAIT_FOREVER), OK);
  ASSERT_EQ(semTake(mutex, WAIT_FOREVER), OK);
  waiter("tOther", 100, mutex);
  EXPECT_EQ(semGive(mutex), OK);
  settle();
  EXPECT_TRUE(order.empty()) << "still held once";
  EXPECT_EQ(semGive(mutex), OK);
  settle();
  EXPECT_EQ(order, (std::vector<std::string>{"tOther"}));
  EXPECT_EQ(semGive(mutex), ERROR) << "now owned by tOther";
  EXPECT_EQ(errnoGet(), S_semLib_INVALID_OPERATION);
  EXPECT_EQ(semFlush(mutex), ERROR);
  EXPECT_EQ(semMCreate(SEM_Q_FIFO | SEM_INVERSION_SAFE), nullptr);
}

TEST_F(SemLib, MutexOwnerInheritsTheWaitersPriority) {
  SEM_ID mutex = semMCreate(SEM_Q_PRIORITY | SEM_INVERSION_SAFE);
  SEM_ID release = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  TASK_ID owner = taskSpawn("tOwner", 200, 0, 0, [=] {
    semTake(mutex, WAIT_FOREVER);
    semTake(release, WAIT_FOREVER);
    semGive(mutex);
  });
  settle();
  waiter("tUrgent", 20, mutex);
  int priority = 0;
  taskPriorityGet(owner, &priority);
  EXPECT_EQ(priority, 20);
  semGive(release);
  settle();
  EXPECT_EQ(order, (std::vector<std::string>{"tUrgent"}));
}

}  // namespace
}  // namespace rtos
