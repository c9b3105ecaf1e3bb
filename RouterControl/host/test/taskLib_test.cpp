#include "RouterControl/host/kernel/taskLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/msgQLib.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/wdLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

class TaskLib : public testing::VirtualHostTest {};

// Waits for what a thread outside the board's time does, with a bound only against a hang.
template <typename Done>
bool awaitOutside(Done done) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!done() && std::chrono::steady_clock::now() < bound) {
    std::this_thread::yield();
  }
  return done();
}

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

// Threads that take the interrupt lock at once each wait for it while another holds it: what
// each does under it is never done beside another's (the count loses no step), and every one
// that waited is woken when it is let go (all of them end).
TEST_F(TaskLib, TheInterruptLockKeepsThreadsThatTakeItAtOnceApart) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  long count = 0;  // changed only under the lock
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      started.fetch_add(1);
      while (started.load() < kThreads) {
      }
      for (int n = 0; n < kRounds; ++n) {
        const int key = intLock();
        const long seen = count;
        std::this_thread::yield();  // the lock is held while another thread may run
        count = seen + 1;
        intUnlock(key);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(count, static_cast<long>(kThreads) * kRounds);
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
  EXPECT_TRUE(awaitOutside([] { return taskNameToId("tExtern") == ERROR; }));
}

// A task that moves the clock itself (a shell command that waits for board time) while another
// thread's advance is settling is not waited for by it: it waits for that advance to end, then
// takes its own ticks, in each way a task moves the clock. The board's stop moves the clock
// beside such a command.
TEST_F(TaskLib, ATaskMovingTheClockDuringAnotherThreadsAdvanceWaitsForIt) {
  const struct {
    const char* name;
    void (*move)();
  } ways[] = {
      {"advance", [] { VirtualClock::advance(2); }},
      {"advanceInterruptibly", [] { VirtualClock::advanceInterruptibly(2, nullptr); }},
      // 40 ms from just after a tick of 60 Hz: past the next two.
      {"advanceBy", [] { dynamic_cast<VirtualClock&>(clock()).advanceBy(std::chrono::milliseconds(40)); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const std::uint64_t start = tick64Get();
    std::atomic<bool> moved{false};
    taskSpawn("tMover", 100, 0, 0, [&] {
      taskDelay(1);  // readied inside the test's tick below, whose settle is then under way
      way.move();
      moved = true;
    });
    advance(1);
    // The task's own advance follows the test's, on its own thread: wait for its end, bounded.
    ASSERT_TRUE(awaitOutside([&] { return moved.load(); }));
    settle();
    EXPECT_EQ(tick64Get(), start + 3);
  }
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

// Tasks that share the carrier take their turns as the tasks on threads of their own do: the
// same work of both kinds gives the same steps in the same order, and a task of either kind
// hands work to one of the other. The fiber tasks all run on one thread, not the test's.
std::vector<std::string> ScheduleOfMixedTasks(bool sharing, std::vector<std::thread::id>* carriers) {
  std::vector<std::string> steps;  // only one task runs at a time
  SEM_ID relay = semCCreate(SEM_Q_PRIORITY, 0);
  MSG_Q_ID queue = msgQCreate(4, sizeof(int), MSG_Q_FIFO);
  WDOG_ID dog = wdCreate();
  std::vector<TASK_ID> ids;
  auto log = [&](const std::string& who, const std::string& what) {
    steps.push_back(std::to_string(tickGet()) + " " + who + " " + what);
  };
  // Spawned by a task, which holds the processor meanwhile: their start order is defined.
  auto spawnAll = [&] {
    for (int n = 0; n < 4; ++n) {
      const std::string name = "tMix" + std::to_string(n);
      const int options = sharing && n % 2 == 0 ? TASK_SHARES_CARRIER : 0;
      ids.push_back(taskSpawn(name.c_str(), 100 + (n % 2) * 10, options, 0, [&, n, name, options] {
        if (options != 0) {
          carriers->push_back(std::this_thread::get_id());
        }
        for (int round = 0; round < 3; ++round) {
          log(name, "delay");
          taskDelay(n + 1);
          if (n == 0) {
            wdStart(
                dog, 2, [](Arg a) { semGive(reinterpret_cast<SEM_ID>(a)); }, reinterpret_cast<Arg>(relay));
          }
          if (n == 1 || n == 2) {
            semTake(relay, 5);
            log(name, "relay");
          }
          const int message = n * 10 + round;
          msgQSend(queue, reinterpret_cast<const char*>(&message), sizeof message, NO_WAIT, MSG_PRI_NORMAL);
          if (n == 3) {
            int got = 0;
            while (msgQReceive(queue, reinterpret_cast<char*>(&got), sizeof got, NO_WAIT) > 0) {
              log(name, "got " + std::to_string(got));
            }
          }
          taskDelay(0);
        }
        log(name, "done");
      }));
    }
  };
  taskSpawn("tSpawner", 50, 0, 0, spawnAll);
  VirtualClock::advance(30);
  wdDelete(dog);
  msgQDelete(queue);
  semDelete(relay);
  return steps;
}

TEST_F(TaskLib, TasksSharingTheCarrierRunInTheOrderTasksOnThreadsDo) {
  std::vector<std::thread::id> none;
  const auto onThreads = ScheduleOfMixedTasks(false, &none);
  Host::stop();
  Host::start(hostOptions());
  std::vector<std::thread::id> carriers;
  const auto sharing = ScheduleOfMixedTasks(true, &carriers);
  EXPECT_EQ(sharing, onThreads);
  EXPECT_EQ(std::count_if(onThreads.begin(), onThreads.end(),
                          [](const std::string& step) { return step.ends_with(" done"); }),
            4);
  ASSERT_EQ(carriers.size(), 2u);
  EXPECT_EQ(carriers[0], carriers[1]);
  EXPECT_NE(carriers[0], std::this_thread::get_id());
}

// A task on the carrier is suspended, resumed and deleted as any other, and the host's stop
// ends one that waits for ever.
TEST_F(TaskLib, ATaskSharingTheCarrierIsSuspendedResumedAndDeleted) {
  std::atomic<int> rounds{0};
  SEM_ID go = semCCreate(SEM_Q_FIFO, 0);
  TASK_ID tid = taskSpawn("tShared", 100, TASK_SHARES_CARRIER, 0, [&] {
    for (;;) {
      semTake(go, WAIT_FOREVER);
      ++rounds;
    }
  });
  SEM_ID never = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  taskSpawn("tForever", 100, TASK_SHARES_CARRIER, 0, [never] { semTake(never, WAIT_FOREVER); });
  settle();
  semGive(go);
  advance(1);
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(taskSuspend(tid), OK);
  semGive(go);
  advance(1);
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(taskResume(tid), OK);
  advance(1);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(taskDelete(tid), OK);
  settle();
  EXPECT_EQ(taskIdVerify(tid), ERROR);
  EXPECT_EQ(taskIdVerify(taskNameToId("tForever")), OK);
}

// A task whose wait has ended while another holds the processor, suspended before it runs, gives
// up its turn: the tasks ready after it run, and it runs once resumed. Handed the processor in a
// wait that cannot end while it is suspended, it would keep every other task from running again.
TEST_F(TaskLib, ATaskSuspendedWhileWaitingForTheProcessorLetsTheOthersRun) {
  for (const int options : {0, TASK_SHARES_CARRIER}) {
    SCOPED_TRACE(options == 0 ? "tasks on threads" : "tasks sharing the carrier");
    std::atomic<int> woken{0};
    std::atomic<int> others{0};
    SEM_ID start = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
    SEM_ID wake = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
    SEM_ID other = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
    SEM_ID never = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
    const TASK_ID sleeper = taskSpawn("tSleeper", 100, options, 0, [&] {
      semTake(wake, WAIT_FOREVER);
      ++woken;
    });
    taskSpawn("tOther", 100, options, 0, [&] {
      semTake(other, WAIT_FOREVER);
      ++others;
    });
    const TASK_ID holder = taskSpawn("tHolder", 50, options, 0, [&] {
      semTake(start, WAIT_FOREVER);
      semGive(wake);  // the sleeper is ready, and waits for the processor the holder has
      taskSuspend(sleeper);
      semGive(other);
      semTake(never, WAIT_FOREVER);
    });
    settle();
    semGive(start);
    advance(1);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(woken, 0);
    EXPECT_TRUE(taskIsSuspended(sleeper));
    EXPECT_EQ(taskResume(sleeper), OK);
    advance(1);
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(taskDelete(holder), OK);
    settle();
    for (SEM_ID sem : {start, wake, other, never}) {
      semDelete(sem);
    }
  }
}

}  // namespace
}  // namespace rtos
