#include "RouterControl/protocols/es/cycleHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RouterControl/core/storyboard/cast.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/frameFixture.h"
#include "RouterControl/core/time/timeKeeper.h"

namespace rc {
namespace {

TEST(CycleTime, DueOneCycleTimePlusOneFrameAfterArming) {
  struct Case {
    std::uint32_t cycle, now;
    unsigned rate;
    std::uint32_t due;
  };
  const Case cases[] = {
      {0x00000024, 0x10000000, 25, 0x10000100},  // 24 + 0 + 1 frames carry a second at 25
      {0x00000024, 0x10000000, 30, 0x10000025},
      {0x00000000, 0x23595924, 25, 0x00000000},  // every field carries over midnight
      {0x00010000, 0x09595910, 30, 0x10005911},  // a minute
      {0x01000000, 0x23000000, 30, 0x00000001},  // an hour past 23
      {0x00000029, 0x00000029, 30, 0x00000129},  // 29 + 29 + 1 = 59: one second and 29
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cycle << " at " << c.now << " rate " << std::dec << c.rate);
    EXPECT_EQ(CycleHandler::NewTime(c.cycle, c.now, c.rate, false), c.due);
  }
}

// The owner's part: the codes whose reply was added and each close, with the frame it ran in.
struct Owner : CycleHandler::Owner {
  void UpdateCycles(CycleHandler::CYCLE_PARAMETERS* cycle) override {
    codes.push_back(cycle->interfaceCode);
    frames.push_back(videoTimeNow());
  }
  int CloseCycleReply() override {
    ++closes;
    return 0;
  }
  std::vector<std::uint8_t> codes;
  std::vector<VideoFrameTime> frames;
  int closes = 0;
};

// A board in virtual time with a schedule of its own, engaged at the board's frame rate; its
// directors run when the test says.
class CycleTest : public test::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    schedule = std::make_unique<Schedule>();
    schedule->Engage(&urgent, &routine, 0, 48, bsp::syncFrameRateGet(), bsp::syncIsSmpteDropFrame() != 0);
    schedule->StartFrames();
    CycleHandler::SetSchedule(schedule.get());
    handler = std::make_unique<CycleHandler>(&owner);
  }
  void TearDown() override {
    handler.reset();
    Frames(8);  // actors the handler could not take back run and find nothing to do
    CycleHandler::SetSchedule(nullptr);
    schedule.reset();
    BoardTest::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Fields(2);
      schedule->FrameTick();
      while (urgent.Pending() > 0) urgent.SingleEventWork();
    }
  }
  void Add(std::uint8_t code, std::uint32_t cycleTime) {
    CycleHandler::CYCLE_PARAMETERS cycle{};
    cycle.cycleTime = cycleTime;
    cycle.interfaceCode = code;
    handler->AddCycle(&cycle);
  }
  int Runs(std::uint8_t code) const {
    int n = 0;
    for (std::uint8_t c : owner.codes) n += c == code;
    return n;
  }

  Cast urgent, routine;
  std::unique_ptr<Schedule> schedule;
  Owner owner;
  std::unique_ptr<CycleHandler> handler;
};

TEST_F(CycleTest, ACycleRepeatsEveryCycleTimeUntilCleared) {
  Add(0x24, 0x00000004);
  handler->AddCyclesToSchedule();
  EXPECT_EQ(handler->Slot(0).state, CycleHandler::SCHEDULED);
  // Due one cycle time plus one frame after arming, that is in the frame after the one in
  // which the director runs it: the runs are one cycle time apart.
  Frames(31);
  ASSERT_GE(owner.frames.size(), 5u);
  for (std::size_t i = 1; i < owner.frames.size(); ++i) {
    EXPECT_EQ(owner.frames[i], schedule->Later(owner.frames[i - 1], 4)) << i;
  }
  EXPECT_EQ(owner.closes, static_cast<int>(owner.codes.size())) << "every run sends its reply";
  const std::size_t runs = owner.codes.size();
  handler->ClearCycle(0x24);
  EXPECT_EQ(handler->GetCycleIfIndex(0x24), CycleHandler::kNoSlot);
  Frames(20);
  EXPECT_EQ(owner.codes.size(), runs) << "a cleared cycle never runs again";
  handler->ClearCycle(0x24);  // no cycle: nothing changes
  EXPECT_EQ(handler->Slot(0).state, CycleHandler::FREE);
}

TEST_F(CycleTest, ClearingEveryCycleFreesEverySlotAndNoRemovedActorRuns) {
  for (std::uint8_t code : {0x21, 0x22, 0x23}) Add(code, 0x00000100);
  handler->AddCyclesToSchedule();
  Frames(5);
  handler->ClearAllCycles();
  for (int code = 0; code < 256; ++code) EXPECT_EQ(handler->GetCycleIfIndex(static_cast<std::uint8_t>(code)), 0xFF);
  for (int slot = 0; slot < CycleHandler::MAX_NUMBER_OF_CYCLES; ++slot) {
    EXPECT_EQ(handler->Slot(slot).state, CycleHandler::FREE);
  }
  Frames(70);
  EXPECT_TRUE(owner.codes.empty());
}

TEST_F(CycleTest, ANewCycleForACodeReplacesItsOldOne) {
  Add(0x23, 0x00000200);
  handler->AddCyclesToSchedule();
  Add(0x23, 0x00000002);  // every second frame now
  handler->AddCyclesToSchedule();
  EXPECT_EQ(handler->GetCycleIfIndex(0x23), 0);
  EXPECT_EQ(handler->Slot(1).state, CycleHandler::FREE) << "one slot for the code";
  Frames(130);
  // Only the new cycle runs: a second run of the old one at 2 s would double a run.
  ASSERT_GE(owner.frames.size(), 40u);
  for (std::size_t i = 1; i < owner.frames.size(); ++i) {
    EXPECT_EQ(owner.frames[i], schedule->Later(owner.frames[i - 1], 2)) << i;
  }
}

TEST_F(CycleTest, SixteenCyclesAtMostAndARefusedActorFreesItsSlot) {
  for (int code = 0; code < 17; ++code) Add(static_cast<std::uint8_t>(code), 0x00000010);
  EXPECT_EQ(handler->GetCycleIfIndex(16), CycleHandler::kNoSlot) << "a 17th cycle is ignored";
  for (int code = 0; code < 16; ++code) handler->ClearCycle(static_cast<std::uint8_t>(code));

  // A timeline full of deferred work leaves no frame for the cycle's actor.
  test::TakeActor::Log log;
  for (int i = 0; i < Schedule::kTimeline; ++i) {
    auto* actor = new test::TakeActor(log, Actor::DEFERRED);
    actor->SetDeferredTime(schedule->Later(schedule->CurrentFrame(), 100 + static_cast<std::uint32_t>(i)));
    ASSERT_EQ(schedule->AddToSchedule(actor) & Schedule::ACTOR_REJECTED, 0u);
  }
  Add(0x27, 0x00000010);
  handler->AddCyclesToSchedule();
  EXPECT_EQ(handler->Rejected(), 1u);
  EXPECT_EQ(handler->GetCycleIfIndex(0x27), CycleHandler::kNoSlot);
  EXPECT_EQ(handler->Slot(0).state, CycleHandler::FREE) << "the slot is free for the next cycle";
  Frames(360);  // the timeline's actors run and are deleted
  EXPECT_EQ(log.deleted, Schedule::kTimeline);
  Add(0x27, 0x00000010);
  handler->AddCyclesToSchedule();
  Frames(15);
  EXPECT_EQ(Runs(0x27), 1);
}

}  // namespace
}  // namespace rc
