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

TEST_F(SemLib, ASemaphoreMadeWhereOneWasDeletedStartsAsMade) {
  // A deleted semaphore's place serves the next one made: nothing of its count, its waiters'
  // mark or its kind may carry over, and its old id is refused while it is deleted.
  struct Case {
    const char* name;
    SEM_ID (*make)();
    int takes;  // how many takes without waiting the new one grants
  };
  const Case cases[] = {
      {"binary empty", [] { return semBCreate(SEM_Q_FIFO, SEM_EMPTY); }, 0},
      {"binary full", [] { return semBCreate(SEM_Q_FIFO, SEM_FULL); }, 1},
      {"counting 2", [] { return semCCreate(SEM_Q_FIFO, 2); }, 2},
  };
  for (const Case& c : cases) {
    for (int before = 0; before < 3; ++before) {
      // The one deleted: counting with 3 left, one a waiter timed out on, or a full binary.
      SEM_ID old = before == 0 ? semCCreate(SEM_Q_FIFO, 3) : semBCreate(SEM_Q_FIFO, before == 2 ? SEM_FULL : SEM_EMPTY);
      if (before == 1) {
        order.clear();
        waiter("tTimed", 100, old, 2);
        advance(2);
        ASSERT_EQ(order, (std::vector<std::string>{"tTimed:S_objLib_OBJ_TIMEOUT"}));
      }
      ASSERT_EQ(semDelete(old), OK);
      EXPECT_EQ(semTake(old, NO_WAIT), ERROR) << c.name;
      EXPECT_EQ(errnoGet(), S_objLib_OBJ_ID_ERROR) << c.name;
      EXPECT_EQ(semGive(old), ERROR) << c.name;
      SEM_ID sem = c.make();
      for (int i = 0; i < c.takes; ++i) EXPECT_EQ(semTake(sem, NO_WAIT), OK) << c.name << " after " << before;
      EXPECT_EQ(semTake(sem, NO_WAIT), ERROR) << c.name << " after " << before;
      EXPECT_EQ(errnoGet(), S_objLib_OBJ_UNAVAILABLE);
      semGive(sem);
      semGive(sem);
      EXPECT_EQ(semTake(sem, NO_WAIT), OK) << c.name << " after " << before;
      EXPECT_EQ(semTake(sem, NO_WAIT) == OK, c.takes == 2) << "a binary semaphore holds one give";
      semDelete(sem);
    }
  }
}

TEST_F(SemLib, AGiveAfterTheWaitersWentIsKept) {
  // Woken by a flush, a time-out or a delete, the waiters leave the semaphore empty; the next
  // give, with nobody left to hand it to, makes it full.
  SEM_ID sem = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  waiter("tFlushed", 100, sem);
  waiter("tTimed", 100, sem, 3);
  semFlush(sem);
  settle();
  EXPECT_EQ(semTake(sem, NO_WAIT), ERROR);
  TASK_ID gone = taskSpawn("tGone", 100, 0, 0, [sem] { semTake(sem, WAIT_FOREVER); });
  settle();
  EXPECT_EQ(semInfo(sem, nullptr, 0), 1);
  taskDelete(gone);
  EXPECT_EQ(semInfo(sem, nullptr, 0), 0);
  EXPECT_EQ(semGive(sem), OK);
  EXPECT_EQ(semTake(sem, NO_WAIT), OK);
  EXPECT_EQ(semTake(sem, NO_WAIT), ERROR);
  semDelete(sem);
}

// Real time: the tasks run at once on threads of their own, so that a give and a take meet.
using SemLibRealTime = testing::RealTimeHostTest;

TEST_F(SemLibRealTime, NoGiveIsLostBetweenTasksThatRunAtOnce) {
  // Givers and a taker on their own threads: every give is taken once, and a taker that waits
  // is woken by the give that follows (a lost one leaves it waiting, and the test does not end).
  constexpr int kGivers = 3;
  constexpr int kGives = 20000;
  SEM_ID counted = semCCreate(SEM_Q_FIFO, 0);
  SEM_ID ping = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  SEM_ID pong = semBCreate(SEM_Q_PRIORITY, SEM_EMPTY);
  SEM_ID done = semCCreate(SEM_Q_FIFO, 0);
  for (int g = 0; g < kGivers; ++g) {
    taskSpawn("tGiver", 100, 0, 0, [=] {
      for (int i = 0; i < kGives; ++i) semGive(counted);
      semGive(done);
    });
  }
  taskSpawn("tTaker", 100, 0, 0, [=] {
    for (int i = 0; i < kGivers * kGives; ++i) semTake(counted, WAIT_FOREVER);
    semGive(done);
  });
  taskSpawn("tPing", 100, 0, 0, [=] {
    for (int i = 0; i < kGives; ++i) {
      semGive(ping);
      semTake(pong, WAIT_FOREVER);
    }
    semGive(done);
  });
  taskSpawn("tPong", 100, 0, 0, [=] {
    for (int i = 0; i < kGives; ++i) {
      semTake(ping, WAIT_FOREVER);
      semGive(pong);
    }
    semGive(done);
  });
  for (int i = 0; i < kGivers + 3; ++i) ASSERT_EQ(semTake(done, WAIT_FOREVER), OK);
  EXPECT_EQ(semTake(counted, NO_WAIT), ERROR) << "a give was taken twice";
  EXPECT_EQ(semTake(ping, NO_WAIT), ERROR);
  EXPECT_EQ(semTake(pong, NO_WAIT), ERROR);
}

}  // namespace
}  // namespace rtos
