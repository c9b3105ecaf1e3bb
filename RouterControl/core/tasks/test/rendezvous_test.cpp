#include "RouterControl/core/tasks/rendezvous.h"

#include <gtest/gtest.h>

#include <atomic>

#include "RouterControl/core/tasks/realtimeTask.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rc {
namespace {

class RendezvousTest : public rtos::testing::VirtualHostTest {
 protected:
  void SetUp() override {
    VirtualHostTest::SetUp();
    rendezvous_ = Rendezvous::Instance();
  }
  void TearDown() override {
    VirtualHostTest::TearDown();
    Rendezvous::Forget();
  }

  // A task that waits for `conditions`, then counts its passes through its run gate.
  int Spawn(const char* name, std::uint16_t conditions, std::atomic<int>& passed) {
    const int task = rtos::taskSpawn(name, 100, 0, 0, [this, conditions, &passed] {
      rendezvous_->ConditionWait(conditions);
      ++passed;
      rtos::semGive(rendezvous_->GetSemaphore());  // waits for work, as a task loop does
      rtos::semTake(rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY), rtos::WAIT_FOREVER);
    });
    settle();
    return task;
  }

  std::string Show() {
    rtos::Shell::instance().addFunction("rendezvousShow", "", &rendezvousShow);
    test::CapturedOutput out;
    rtos::Shell::instance().execute("rendezvousShow", out.File());
    return out.Text();
  }

  Rendezvous* rendezvous_ = nullptr;
};

TEST_F(RendezvousTest, HoldsTasksUntilEngaged) {
  std::atomic<int> engaged{0}, free{0}, both{0};
  Spawn("tEngaged", SYSTEM_ENGAGED, engaged);
  Spawn("tFree", 0, free);
  Spawn("tBoth", 0x0003, both);
  EXPECT_EQ(free, 1) << "condition 0 never waits";
  EXPECT_EQ(engaged, 0);
  EXPECT_NE(Show().find("Event 0001 (SYSTEM_ENGAGED) has not occurred"), std::string::npos);

  rendezvous_->ConditionSignal(SYSTEM_ENGAGED);
  settle();
  EXPECT_EQ(engaged, 1);
  EXPECT_EQ(both, 0) << "0x0003 needs both conditions";

  std::atomic<int> late{0};
  Spawn("tLate", SYSTEM_ENGAGED, late);
  EXPECT_EQ(late, 1) << "a task arriving after the signal passes at once";
  const std::string shown = Show();
  EXPECT_NE(shown.find("has occurred"), std::string::npos);
  EXPECT_NE(shown.find(" 0001 "), std::string::npos);
  EXPECT_NE(shown.find("tLate       Yes"), std::string::npos) << shown;
  EXPECT_NE(shown.find("tBoth       No"), std::string::npos) << shown;
}

TEST_F(RendezvousTest, TaskWaitHoldsOnlyTheExactConditions) {
  std::atomic<int> engaged{0}, free{0}, both{0};
  Spawn("tEngaged", SYSTEM_ENGAGED, engaged);
  Spawn("tFree", 0, free);
  Spawn("tBoth", 0x0003, both);
  rendezvous_->ConditionSignal(0x0003);
  settle();
  // Every gate is given back (the tasks wait for work), so TaskWait takes each at once.
  rendezvous_->TaskWait(SYSTEM_ENGAGED, false);
  EXPECT_EQ(rendezvous_->GetNextPendingTask(0, 0), 0);
  EXPECT_EQ(rendezvous_->GetSemaphore(), nullptr) << "the test's thread never waited";
  EXPECT_EQ(rendezvous_->TaskSignal(12345), -1);
}

TEST_F(RendezvousTest, StepReleaseOffersPendingTasksInOrderAndSkips) {
  std::atomic<int> a{0}, b{0};
  const int first = Spawn("tA", SYSTEM_ENGAGED, a);
  const int second = Spawn("tB", SYSTEM_ENGAGED, b);
  EXPECT_EQ(rendezvous_->GetNextPendingTask(SYSTEM_ENGAGED, 0), first);
  EXPECT_EQ(rendezvous_->GetNextPendingTask(SYSTEM_ENGAGED, 1), second);
  EXPECT_EQ(rendezvous_->GetNextPendingTask(SYSTEM_ENGAGED, 2), 0);
  EXPECT_EQ(rendezvous_->TaskSignal(second), 0);
  settle();
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a, 0) << "the skipped task stays blocked";
  EXPECT_EQ(rendezvous_->GetNextPendingTask(SYSTEM_ENGAGED, 0), first);
  EXPECT_EQ(rendezvousSignal(first), 0);
  settle();
  EXPECT_EQ(a, 1);
}

TEST_F(RendezvousTest, FatalSuspendsEveryWaitingTaskButConditionZero) {
  std::atomic<int> engaged{0}, free{0};
  const int held = Spawn("tEngaged", SYSTEM_ENGAGED, engaged);
  const int open = Spawn("tFree", 0, free);
  rendezvous_->ConditionSignal(SYSTEM_ENGAGED);
  settle();
  rendezvousFatal(0);
  EXPECT_TRUE(rtos::taskIsSuspended(held));
  EXPECT_FALSE(rtos::taskIsSuspended(open));
  EXPECT_NE(Show().find("Suspending task: "), std::string::npos);
}

// A task suspended when the board gave up control while it held its run gate (still starting)
// gives it no more: the stop's TaskWait takes the other gates without waiting for it.
TEST_F(RendezvousTest, TaskWaitDoesNotWaitForASuspendedTaskThatHoldsItsGate) {
  std::atomic<int> engaged{0};
  rendezvous_->ConditionSignal(SYSTEM_ENGAGED);
  Spawn("tEngaged", SYSTEM_ENGAGED, engaged);
  const int starting = rtos::taskSpawn("tStarting", 100, 0, 0, [this] {
    rendezvous_->ConditionWait(SYSTEM_ENGAGED);
    rtos::semTake(rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY), rtos::WAIT_FOREVER);
  });
  settle();
  rendezvousFatal(0);
  ASSERT_TRUE(rtos::taskIsSuspended(starting));
  std::atomic<bool> stopped{false};
  rtos::taskSpawn("tStop", 50, 0, 0, [this, &stopped] {
    rendezvous_->TaskWait(SYSTEM_ENGAGED, false);
    stopped = true;
  });
  settle();
  EXPECT_TRUE(stopped) << "the stop waited for a suspended task";
  EXPECT_EQ(rtos::tickGet(), 0u);
}

// A task that waits for the rendezvous's lock when the board gives up control (here behind the
// stop's TaskWait, which holds it while it waits for a gate) is suspended once it has let the
// lock go: suspended while it waited, it would be handed the lock and hold it for good.
TEST_F(RendezvousTest, ATaskWaitingForTheLockWhenTheBoardGivesUpControlIsSuspendedWithoutIt) {
  rendezvous_->ConditionSignal(SYSTEM_ENGAGED);
  rtos::SEM_ID goStop = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  rtos::SEM_ID goLate = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  rtos::SEM_ID goFatal = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  rtos::SEM_ID never = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  // Holds its gate (it is busy) until the stop's bound for it passes.
  rtos::taskSpawn("tBusy", 100, 0, 0, [&] {
    rendezvous_->ConditionWait(SYSTEM_ENGAGED);
    rtos::semTake(never, rtos::WAIT_FOREVER);
  });
  std::atomic<int> lateDone{0};
  const int late = rtos::taskSpawn("tLate", 100, 0, 0, [&] {
    rendezvous_->ConditionWait(SYSTEM_ENGAGED);
    rtos::semTake(goLate, rtos::WAIT_FOREVER);
    rendezvous_->GetSemaphore();
    ++lateDone;
    rtos::semTake(never, rtos::WAIT_FOREVER);
  });
  std::atomic<long> stopEnded{-1};
  rtos::taskSpawn("tStop", 60, 0, 0, [&] {
    rtos::semTake(goStop, rtos::WAIT_FOREVER);
    rendezvous_->TaskWait(SYSTEM_ENGAGED, false);
    stopEnded = static_cast<long>(rtos::tickGet());
  });
  rtos::taskSpawn("tFatal", 50, 0, 0, [&] {
    rtos::semTake(goFatal, rtos::WAIT_FOREVER);
    rendezvousFatal(0);
  });
  settle();
  for (rtos::SEM_ID go : {goStop, goLate, goFatal}) {  // each in turn waits for the lock
    rtos::semGive(go);
    settle();
  }
  advance(7 * rtos::sysClkRateGet());  // past every bound the stop waits for a gate
  // The stop waited its bound for the busy task's gate, and not for the gate of one that waits
  // for the lock it holds.
  EXPECT_EQ(stopEnded, 3 * rtos::sysClkRateGet());
  EXPECT_TRUE(rtos::taskIsSuspended(late));
  EXPECT_EQ(lateDone, 0);
  std::atomic<bool> shown{false};
  rtos::taskSpawn("tShow", 100, 0, 0, [&] {
    rendezvous_->HasOccurred(SYSTEM_ENGAGED);
    shown = true;
  });
  settle();
  EXPECT_TRUE(shown) << "the rendezvous's lock was lost";
  EXPECT_EQ(rtos::taskResume(late), rtos::OK);
  settle();
  EXPECT_EQ(lateDone, 1);
}

}  // namespace
}  // namespace rc
