#include "RouterControl/host/kernel/taskLib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

class TaskLib : public testing::VirtualHostTest {};

std::atomic<long> argumentSum{0};
int sumArguments(Arg a1, Arg a2, Arg a3, Arg a4, Arg a5, Arg a6, Arg a7, Arg a8, Arg a9, Arg a10) {
  argumentSum = a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10;
  return 0;
}

TEST_F(TaskLib, SpawnPassesTenArgumentsAndRunsBeforeSettleReturns) {
  TASK_ID tid = taskSpawn("tSum", 50, VX_FP_TASK, 4096, &sumArguments, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
  ASSERT_NE(tid, ERROR);
  settle();
  EXPECT_EQ(argumentSum, 55);
  EXPECT_STREQ(taskName(tid), "???");  // it has ended
  EXPECT_EQ(taskIdVerify(tid), ERROR);
}

TEST_F(TaskLib, NamesPrioritiesAndLookup) {
  SEM_ID never = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  TASK_ID tid = taskSpawn("tWorker", 120, 0, 0, [never] { semTake(never, WAIT_FOREVER); });
  TASK_ID unnamed = taskSpawn(nullptr, 200, 0, 0, [never] { semTake(never, WAIT_FOREVER); });
  settle();
  EXPECT_STREQ(taskName(tid), "tWorker");
  EXPECT_EQ(std::string(taskName(unnamed)).substr(0, 1), "t");
  EXPECT_EQ(taskNameToId("tWorker"), tid);
  EXPECT_EQ(taskNameToId("tNobody"), ERROR);
  EXPECT_EQ(errnoGet(), S_taskLib_NAME_NOT_FOUND);
  int priority = 0;
  EXPECT_EQ(taskPrioritySet(tid, 33), OK);
  EXPECT_EQ(taskPriorityGet(tid, &priority), OK);
  EXPECT_EQ(priority, 33);
  EXPECT_EQ(taskPrioritySet(tid, 256), ERROR);
  EXPECT_EQ(taskSpawn("tBad", -1, 0, 0, [] {}), ERROR);
  EXPECT_EQ(errnoGet(), S_taskLib_ILLEGAL_PRIORITY);
  EXPECT_EQ(taskDelete(tid), OK);
  settle();
  EXPECT_STREQ(taskName(tid), "???");
}

// The interrupt lock belongs to the task that took it, however deep: while that task waits
// it is free for others (an interrupt runs), and the task has it back as deep as it left it,
// so that only its last unlock frees it.
TEST_F(TaskLib, ATaskWaitingWithTheInterruptLockLetsItGoAndHasItBackAsDeep) {
  SEM_ID go = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  std::vector<std::string> steps;  // in the order the tasks and interrupts ran
  taskSpawn("tHolder", 100, 0, 0, [&] {
    const int outer = intLock();
    const int inner = intLock();
    steps.push_back("holder locked " + std::to_string(outer) + "," + std::to_string(inner));
    semTake(go, WAIT_FOREVER);
    steps.push_back(std::string("holder back") + (intContext() ? " in an interrupt" : ""));
    intUnlock(inner);
    steps.push_back(std::string("holder unlocked once") + (intLock() == 1 ? ", still held" : ""));
    intUnlock(1);
    intUnlock(outer);
  });
  settle();
  intRun([&] {
    steps.push_back("interrupt");
    semGive(go);
  });
  settle();
  EXPECT_EQ(steps, (std::vector<std::string>{"holder locked 0,1", "interrupt", "holder back",
                                             "holder unlocked once, still held"}));
  const int key = intLock();  // free once the holder's last unlock ran
  EXPECT_EQ(key, 0);
  intUnlock(key);
  semDelete(go);
}

TEST_F(TaskLib, DelayEndsAtTheTick) {
  std::atomic<std::uint32_t> wokeAt{0};
  taskSpawn("tDelay", 100, 0, 0, [&] {
    taskDelay(10);
    wokeAt = tickGet();
  });
  advance(9);
  EXPECT_EQ(wokeAt, 0u);
  advance(1);
  EXPECT_EQ(wokeAt, 10u);
}

TEST_F(TaskLib, SuspendedTaskStopsAtItsNextBlockingCallUntilResumed) {
  std::atomic<int> rounds{0};
  SEM_ID go = semCCreate(SEM_Q_FIFO, 0);
  TASK_ID tid = taskSpawn("tLoop", 100, 0, 0, [&] {
    for (;;) {
      semTake(go, WAIT_FOREVER);
      ++rounds;
    }
  });
  settle();
  semGive(go);
  settle();
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(taskSuspend(tid), OK);
  semGive(go);  // handed to the task, which stays stopped
  settle();
  EXPECT_EQ(rounds, 1);
  EXPECT_TRUE(taskIsSuspended(tid));
  EXPECT_EQ(taskResume(tid), OK);
  settle();
  EXPECT_EQ(rounds, 2);
}

TEST_F(TaskLib, ExternalWaitIsNotWaitedFor) {
  std::atomic<bool> release{false};
  taskSpawn("tExtern", 100, 0, 0, [&] {
    ExternalWait wait;
    while (!release) {
      std::this_thread::yield();
    }
  });
  advance(1);  // returns although the task never blocks in the host
  EXPECT_EQ(tickGet(), 1u);
  release = true;
  // Leaving the outside wait is the outside world's timing: wait for its end, bounded.
  auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (taskNameToId("tExtern") != ERROR && std::chrono::steady_clock::now() < bound) {
    std::this_thread::yield();
  }
  EXPECT_EQ(taskNameToId("tExtern"), ERROR);
}

// A task that holds the processor under virtual time while it sleeps outside the host (on a
// lock that a task waiting in the host holds) would stop the board for good: a ready task runs
// beside it. One that computes keeps the processor however long a loaded machine makes it take,
// or a slow run would differ from a quick one.
TEST_F(TaskLib, AReadyTaskRunsBesideAHolderAsleepOutsideTheHostOnly) {
  std::mutex outside;
  SEM_ID go = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  SEM_ID woken = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  SEM_ID done = semCCreate(SEM_Q_FIFO, 0);
  taskSpawn("tHolder", 100, 0, 0, [&] {
    std::lock_guard hold(outside);
    semTake(go, WAIT_FOREVER);
  });
  taskSpawn("tWaiting", 100, 0, 0, [&] {
    semTake(woken, WAIT_FOREVER);
    semGive(done);
  });
  settle();
  taskSpawn("tAsleep", 100, 0, 0, [&] { std::lock_guard wait(outside); });
  // Both a task just spawned and one woken from a host wait run beside the sleeper.
  taskSpawn("tBeside", 100, 0, 0, [&] { semGive(done); });
  semGive(woken);
  EXPECT_EQ(semTake(done, WAIT_FOREVER), OK);  // after the hold bound
  EXPECT_EQ(semTake(done, WAIT_FOREVER), OK);
  semGive(go);
  settle();
  EXPECT_EQ(taskNameToId("tAsleep"), ERROR);

  std::atomic<bool> computed{false};
  std::atomic<bool> besideComputing{false};
  taskSpawn("tCompute", 100, 0, 0, [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2600);
    while (std::chrono::steady_clock::now() < until) {
    }
    computed = true;
  });
  taskSpawn("tAfter", 100, 0, 0, [&] { besideComputing = !computed; });
  settle();
  EXPECT_TRUE(computed);
  EXPECT_FALSE(besideComputing);
}

}  // namespace
}  // namespace rtos
