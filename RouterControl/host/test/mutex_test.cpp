#include "RouterControl/host/kernel/mutex.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

class MutexTest : public testing::VirtualHostTest {};

// A task that finds the lock held by a task waiting in the host waits for it in the host: the
// board goes on (a task spawned after it runs at once), and it has the lock as soon as the
// holder lets it go. A lock taken in a wait outside the host would hold the processor instead.
TEST_F(MutexTest, ATaskFindingTheLockHeldWaitsInTheHostUntilItIsLetGo) {
  Mutex lock;
  std::vector<std::string> steps;
  SEM_ID go = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  taskSpawn("tHolder", 100, 0, 0, [&] {
    std::lock_guard hold(lock);
    steps.push_back("holder has it");
    semTake(go, WAIT_FOREVER);
    steps.push_back("holder lets go");
  });
  taskSpawn("tWanting", 100, 0, 0, [&] {
    std::lock_guard want(lock);
    steps.push_back("wanting has it");
  });
  taskSpawn("tOther", 100, 0, 0, [&] { steps.push_back("other runs"); });
  settle();
  EXPECT_EQ(steps, (std::vector<std::string>{"holder has it", "other runs"}));
  semGive(go);
  settle();
  EXPECT_EQ(steps,
            (std::vector<std::string>{"holder has it", "other runs", "holder lets go", "wanting has it"}));
  EXPECT_TRUE(lock.try_lock());
  lock.unlock();
  semDelete(go);
}

// The recursive lock belongs to the task that took it, however deep: another task has it only
// after the last unlock.
TEST_F(MutexTest, ARecursiveLockIsHeldUntilItsHoldersLastUnlock) {
  RecursiveMutex lock;
  std::vector<std::string> steps;
  SEM_ID go = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  taskSpawn("tHolder", 100, 0, 0, [&] {
    lock.lock();
    lock.lock();
    steps.push_back(lock.try_lock() ? "holder deeper" : "holder refused");
    lock.unlock();
    lock.unlock();
    semTake(go, WAIT_FOREVER);
    lock.unlock();
    steps.push_back("holder let go");
  });
  taskSpawn("tWanting", 100, 0, 0, [&] {
    steps.push_back(lock.try_lock() ? "wanting took it" : "wanting refused");
    std::lock_guard want(lock);
    steps.push_back("wanting has it");
  });
  settle();
  EXPECT_EQ(steps, (std::vector<std::string>{"holder deeper", "wanting refused"}));
  semGive(go);
  settle();
  EXPECT_EQ(steps, (std::vector<std::string>{"holder deeper", "wanting refused", "holder let go", "wanting has it"}));
  semDelete(go);
}

}  // namespace
}  // namespace rtos
