#include "RouterControl/core/tasks/realtimeTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/core/tasks/sporadicEventServer.h"
#include "RouterControl/core/tasks/sporadicServer.h"
#include "RouterControl/host/clock/tickLib.h"

namespace rc {
namespace {

TEST(RealtimeTaskTicks, ConvertsToAuxiliaryClockTicks) {
  struct Case {
    int milliseconds;
    unsigned ticks;
  };
  const Case cases[] = {{0, 0}, {48, 12}, {150, 38}, {200, 51}, {250, 64}, {1000, 256}, {2000, 512}};
  for (const Case& c : cases) {
    EXPECT_EQ(RealtimeTask::SchedulerTicksFromMsec(c.milliseconds), c.ticks) << c.milliseconds;
  }
  EXPECT_EQ(RealtimeTask::SchedulerTicksFromUsec(4000), 1u);
}

TEST(RealtimeTaskPriority, FollowsThePeriod) {
  struct Case {
    int priority, period, periodic, sporadic;
  };
  const Case cases[] = {{0, -1, 16, 0},     {0, -2, 33, 0},  {0, 1000, 255, 255},
                        {0, 200, 200, 200}, {0, 48, 48, 48}, {175, 250, 175, 175}};
  for (const Case& c : cases) {
    const RealtimeTask::TaskParameters params{"t", c.priority, 0, 0, c.period, 0};
    EXPECT_EQ(PeriodicTask::PriorityFromParameters(params), c.periodic) << c.period;
    if (c.period > 0) {
      EXPECT_EQ(SporadicServer::PriorityFromParameters(params), c.sporadic) << c.period;
    }
  }
}

struct CountingTask : PeriodicTask {
  explicit CountingTask(const TaskParameters& params) : PeriodicTask(params, 0) { Release(); }
  int DependInit() override { return 0; }
  int PrePeriodWork() override { return 0; }
  int PeriodicWork() override { return ++runs, 0; }
  std::atomic<int> runs{0};
};

// Notes the auxiliary clock's period at each run.
struct StampingTask : PeriodicTask {
  explicit StampingTask(const TaskParameters& params) : PeriodicTask(params, 0) { Release(); }
  int DependInit() override { return 0; }
  int PrePeriodWork() override { return 0; }
  int PeriodicWork() override {
    periods.push_back(rtos::sysAuxClkPeriods());
    return 0;
  }
  std::vector<std::uint64_t> periods;
};

struct Server : SporadicServer {
  explicit Server(const TaskParameters& params) : SporadicServer(params, 0) { Release(); }
  int DependInit() override { return 0; }
  int WaitForEvent() override { return 0; }
  int NumberOfEventsPending() override { return 0; }
  int SingleEventWork() override { return 0; }
  int EventsCarriedForward(int) override { return 0; }
  void Waiting(bool value) { SetWaiting(value); }
};

// Serves the events given to it, noting the auxiliary clock's period of each.
struct EventServer : SporadicServer {
  EventServer(const TaskParameters& params, bool prompt) : SporadicServer(params, 0) {
    SetPrompt(prompt);
    Release();
  }
  int DependInit() override { return 0; }
  int WaitForEvent() override { return rtos::semTake(event, rtos::WAIT_FOREVER), 0; }
  int NumberOfEventsPending() override { return pending.exchange(0); }
  int SingleEventWork() override { return served.push_back(rtos::sysAuxClkPeriods()), 0; }
  int EventsCarriedForward(int) override { return 0; }
  void Give() {
    ++pending;
    rtos::semGive(event);
  }
  rtos::SEM_ID event = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  std::atomic<int> pending{0};
  std::vector<std::uint64_t> served;
};

class RealtimeTaskTest : public bsp::test::BoardFixture {
 protected:
  void TearDown() override {
    BoardFixture::TearDown();
    Rendezvous::Forget();
    RealtimeTask::Forget();  // the tasks' objects are left behind with their stopped host
  }
};

TEST_F(RealtimeTaskTest, PeriodicTasksRunOncePerPeriodAndVideoFrame) {
  static const RealtimeTask::TaskParameters second{"tSecond", 0, 0, 0, 1000, 0};
  static const RealtimeTask::TaskParameters frame{"tFrame", 0, 0, 0, -2, 0};
  auto* everySecond = new CountingTask(second);
  auto* everyFrame = new CountingTask(frame);
  rtos::VirtualClock::settle();
  EXPECT_EQ(everySecond->Priority(), 255);
  EXPECT_EQ(everyFrame->Priority(), 33) << "the NTSC frame period in milliseconds";
  Advance(std::chrono::milliseconds(1010));
  EXPECT_EQ(everySecond->runs, 1);
  EXPECT_NEAR(everyFrame->runs, 30, 1);
  Advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(everySecond->runs, 2);
  EXPECT_EQ(RealtimeTask::TaskCount(), 2);
}

TEST_F(RealtimeTaskTest, SporadicServerLendsCapacityAndLowersItsPriority) {
  static const RealtimeTask::TaskParameters params{"tServer", 0, 0, 0, 48, 100};
  auto* server = new Server(params);
  rtos::VirtualClock::settle();
  EXPECT_EQ(server->Capacity(), 48000u) << "a budget above the period is the period";
  server->SetCapacityLimits(10000, 9000);
  EXPECT_EQ(server->MaxLoan(), 8000u) << "a fifth of the capacity is never lent";
  server->SetCapacityLimits(10000, 5000);
  EXPECT_EQ(server->MaxLoan(), 5000u);
  server->SetCapacityLimits(10000, 8000);
  server->Waiting(true);
  EXPECT_EQ(server->BorrowExecutionCapacity(4000), 4000u);
  EXPECT_EQ(server->PendingLoan(), 4000u);
  server->SetPeriodExecutionParameters();
  EXPECT_EQ(server->CurrentLoan(), 4000u);
  EXPECT_EQ(server->PendingLoan(), 0u);
  EXPECT_EQ(server->CurrentCountdown(), 12u + 1u);
  EXPECT_EQ(server->Priority(), 80);
}

// Under virtual time the auxiliary clock lets the periods before the first countdown ends pass
// without an interrupt: each countdown still ends at its own period, a countdown read or changed
// between two ends has those periods counted off, and an end moved earlier comes at its period.
TEST_F(RealtimeTaskTest, ACountdownEndsAtItsPeriodWhileThePeriodsBeforeItPassQuietly) {
  static const RealtimeTask::TaskParameters params{"tStamp", 0, 0, 0, 200, 0};  // 51 periods
  auto* task = new StampingTask(params);
  rtos::VirtualClock::settle();
  const std::uint64_t start = rtos::sysAuxClkPeriods();
  Advance(std::chrono::milliseconds(1000));  // 256 periods
  ASSERT_EQ(rtos::sysAuxClkPeriods(), start + 256);
  EXPECT_EQ(task->periods, (std::vector<std::uint64_t>{start + 51, start + 102, start + 153, start + 204, start + 255}));
  EXPECT_EQ(task->CurrentCountdown(), 50u);
  task->SetCurrentPeriod(5);
  Advance(std::chrono::milliseconds(12));  // 3 periods: the countdown read after them
  EXPECT_EQ(task->CurrentCountdown(), 2u);
  task->ExtendCurrentPeriod(4);
  Advance(std::chrono::milliseconds(100));  // to period 284
  EXPECT_EQ(task->periods.back(), start + 265) << "5 from 256, 4 more";
  EXPECT_EQ(task->CurrentCountdown(), 51u - (284u - 265u));
}

// A server activated once per replenishment period (48 ms, 12 periods of the auxiliary clock)
// serves an event that comes 8 ms after its run at the next replenishment; a prompt one serves
// it as it comes.
TEST_F(RealtimeTaskTest, APromptSporadicServerServesEachEventOfItsPeriodAsItComes) {
  static const RealtimeTask::TaskParameters params{"tEvents", 0, 0, 0, 48, 0};
  struct Case {
    bool prompt;
    std::uint64_t first, last;  // the periods between the two events' service: at least, at most
  };
  for (const Case c : {Case{false, 11, 13}, Case{true, 1, 3}}) {
    auto* server = new EventServer(params, c.prompt);
    rtos::VirtualClock::settle();
    server->Give();
    rtos::VirtualClock::settle();
    ASSERT_EQ(server->served.size(), 1u) << c.prompt;
    Advance(std::chrono::milliseconds(8));
    server->Give();
    rtos::VirtualClock::settle();
    Advance(std::chrono::milliseconds(60));
    ASSERT_EQ(server->served.size(), 2u) << c.prompt;
    EXPECT_GE(server->served[1] - server->served[0], c.first) << c.prompt;
    EXPECT_LE(server->served[1] - server->served[0], c.last) << c.prompt;
    RealtimeTask::RemoveFromScheduler(server);
  }
}

}  // namespace
}  // namespace rc
