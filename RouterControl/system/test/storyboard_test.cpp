#include "RouterControl/core/storyboard/storyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/core/testing/boardVideoTime.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/core/testing/frameFixture.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/system/startBoard.h"

namespace rc {
namespace {

// The whole application started on a simulated board in virtual time: tDeferred engages,
// creates tUrgent and tRoutine, and the three run the actors filed by the test.
class StoryboardTasks : public bsp::test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    test::installBoardVideoTime();
    rtos::taskSpawn("tAppStart", 0, 0, 0, [] { startBoard(); });
    rtos::VirtualClock::settle();
    Fields(4);  // the storyboard engages at its first frames
  }
  void TearDown() override {
    BoardFixture::TearDown();
    startBoardForget();
    installCoreServices({});
  }

  static VideoFrameTime Now() { return videoTimeNow(); }
  static VideoFrameTime Later(VideoFrameTime t, std::uint32_t n) { return Storyboard::Current()->Later(t, n); }

  test::TakeActor::Log log;
};

TEST_F(StoryboardTasks, DirectorsRunTheActorsInTheirFrames) {
  Storyboard* storyboard = Storyboard::Current();
  ASSERT_NE(storyboard, nullptr);
  ASSERT_NE(storyboard->UrgentDirector(), nullptr) << "created once the system engaged";
  EXPECT_EQ(storyboard->UrgentBudget(), 3960u);

  const VideoFrameTime filed = Now();
  ASSERT_EQ(storyboard->AddToSchedule(new test::TakeActor(log, Actor::URGENT)), 0u);
  auto* deferred = new test::TakeActor(log, Actor::DEFERRED);
  deferred->SetDeferredTime(Later(filed, 6));
  ASSERT_EQ(storyboard->AddToSchedule(deferred), 0u);
  ASSERT_EQ(storyboard->AddToSchedule(new test::TakeActor(log, Actor::ROUTINE)), 0u);
  for (int frame = 0; frame < 8; ++frame) {
    Fields(2);
  }
  ASSERT_EQ(log.ran.size(), 3u);
  EXPECT_EQ(log.deleted, 3);
  // The urgent actor, with nothing ahead of it, runs at once: it takes effect at the next frame
  // start. The deferred one runs after the tick of the frame before its own.
  EXPECT_EQ(log.ran[1], filed) << "urgent";
  EXPECT_EQ(log.ran[2], Later(filed, 5)) << "deferred";
  EXPECT_EQ(storyboard->UrgentDirector()->ActorsRun(Actor::URGENT), 1u);
  EXPECT_EQ(storyboard->UrgentDirector()->ActorsRun(Actor::DEFERRED), 1u);
  EXPECT_EQ(storyboard->RoutineDirector()->ActorsRun(Actor::ROUTINE), 1u);

  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  storyboardShow(0, out);
  std::fclose(out);
  const std::string report(text, size);
  free(text);
  EXPECT_NE(report.find("Urgent           1         0         0         1  0x00000000\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Routine          1         0         0         1  0x00000000\n"), std::string::npos) << report;
}

// The storyboard alone on a simulated board in virtual time, and a task that engages the system
// and files a take at once, before the storyboard (released by the same engagement) has run: as
// on a loaded host, where any of the tasks the engagement releases may run first whatever its
// priority. The take, filed before the storyboard has made its directors and budgets, is kept
// until its frames start, then filed and run, not refused by a schedule without a budget.
class StoryboardEngagement : public bsp::test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    test::installBoardVideoTime();
    Rendezvous::Instance();
    Storyboard::Instance();
    rtos::VirtualClock::settle();  // tDeferred waits for the engagement
    rtos::taskSpawn("tEngage", 0, 0, 0, [this] {
      Rendezvous::Instance()->ConditionSignal(SYSTEM_ENGAGED);
      // Still this task's turn: the storyboard has not run since it was released.
      aheadOfTheStoryboard = Storyboard::Instance()->UrgentDirector() == nullptr;
      answer = Storyboard::Instance()->AddToSchedule(new test::TakeActor(log, Actor::URGENT));
    });
    rtos::VirtualClock::settle();
  }
  void TearDown() override {
    BoardFixture::TearDown();
    Storyboard::Forget();
    Rendezvous::Forget();
    installCoreServices({});
  }

  test::TakeActor::Log log;
  bool aheadOfTheStoryboard = false;
  std::uint32_t answer = Schedule::ACTOR_REJECTED;
};

TEST_F(StoryboardEngagement, AnActorFiledBeforeTheStoryboardHasItsBudgetsIsKeptAndRunOnceItHas) {
  ASSERT_TRUE(aheadOfTheStoryboard) << "the take came before the directors were made";
  EXPECT_EQ(answer & Schedule::ACTOR_REJECTED, 0u) << std::hex << answer;
  Fields(8);
  EXPECT_EQ(log.ran.size(), 1u);
  EXPECT_EQ(log.deleted, 1);
  const Schedule::Metrics urgent = Storyboard::Current()->MetricsOf(Actor::URGENT);
  EXPECT_EQ(urgent.scheduled, 1u);
  EXPECT_EQ(urgent.rejected, 0u);
}

// The application started on a board whose clock begins at a chosen point (the wall clock's
// second and the time into it, which a board in virtual time starts from): its storyboard
// starts its frames before the first sync field calibrates the video time. NTSC's frames of
// 1/29.97 s fall across the clock's seconds in a cycle of 33 1/3 s: in half of it the clock's
// frame moves on between the storyboard's start and the first field.
struct ClockStart {
  std::int64_t seconds;  // of the epoch; 1'800'000'000 begins a ten-minute block
  std::chrono::microseconds into;
};

class StoryboardStart : public bsp::test::BoardFixture, public ::testing::WithParamInterface<ClockStart> {
 protected:
  void Configure(rtos::HostOptions& options) override {
    options.virtualEpoch = std::chrono::system_clock::time_point(std::chrono::seconds(GetParam().seconds)) +
                           std::chrono::duration_cast<std::chrono::system_clock::duration>(GetParam().into);
  }
  void SetUp() override {
    BoardFixture::SetUp();
    test::installBoardVideoTime();
    rtos::taskSpawn("tAppStart", 0, 0, 0, [] { startBoard(); });
    rtos::VirtualClock::settle();
  }
  void TearDown() override {
    BoardFixture::TearDown();
    startBoardForget();
    installCoreServices({});
  }

  test::TakeActor::Log log;
};

// The agenda being filled when the storyboard starts is for two frames on; the first frame
// sync is one frame on, so its tick finds that agenda one frame ahead, not due: a deferred
// actor filed for two frames after that agenda runs at the tick of the frame before its own,
// not a frame earlier. The urgent actor filed at the start runs at once, before that sync.
TEST_P(StoryboardStart, TheFirstFrameSyncIsOneFrameAfterTheStart) {
  Storyboard* storyboard = Storyboard::Current();
  ASSERT_NE(storyboard, nullptr);
  ASSERT_EQ(hw().FieldCount(), 0u) << "the storyboard starts before the first field";
  const VideoFrameTime agenda = storyboard->CurrentFrame();
  const VideoFrameTime filed = videoTimeNow();
  ASSERT_EQ(storyboard->AddToSchedule(new test::TakeActor(log, Actor::URGENT)), 0u);
  auto* deferred = new test::TakeActor(log, Actor::DEFERRED);
  deferred->SetDeferredTime(storyboard->Later(agenda, 2));
  ASSERT_EQ(storyboard->AddToSchedule(deferred), 0u);

  Fields(1);  // the first field of a frame
  const VideoFrameTime first = videoTimeNow();
  EXPECT_EQ(storyboard->Later(first, 1), agenda) << "first frame " << first.seconds << ":" << first.frame
                                                 << ", agenda at the start " << agenda.seconds << ":" << agenda.frame;
  Fields(5);
  ASSERT_EQ(log.ran.size(), 2u);
  EXPECT_EQ(log.ran[0], filed) << "urgent";
  EXPECT_EQ(log.ran[1], storyboard->Later(first, 2)) << "deferred";
}

// Seconds into a ten-minute block on both sides of the cycle, at the drop-frame minutes and a
// start within a second (the board's clock chip sets the clock at the second).
INSTANTIATE_TEST_SUITE_P(
    ClockStarts, StoryboardStart,
    ::testing::Values(ClockStart{1'800'000'000, {}}, ClockStart{1'800'000'005, {}}, ClockStart{1'800'000'010, {}},
                      ClockStart{1'800'000'016, {}}, ClockStart{1'800'000'017, {}}, ClockStart{1'800'000'026, {}},
                      ClockStart{1'800'000'059, {}}, ClockStart{1'800'000'060, {}}, ClockStart{1'800'000'179, {}},
                      ClockStart{1'800'000'180, {}}, ClockStart{1'800'000'599, {}},
                      ClockStart{1'800'000'010, std::chrono::microseconds(500'000)}),
    [](const ::testing::TestParamInfo<ClockStart>& info) {
      return "second" + std::to_string(info.param.seconds % 600) + "_" + std::to_string(info.param.into.count()) + "us";
    });

}  // namespace
}  // namespace rc
