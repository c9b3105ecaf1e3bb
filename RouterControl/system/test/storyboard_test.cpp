#include "RouterControl/core/storyboard/storyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/core/testing/boardVideoTime.h"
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
  // The urgent actor runs after the tick of the frame before the one it takes effect in.
  EXPECT_EQ(log.ran[1], Later(filed, 1)) << "urgent";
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

}  // namespace
}  // namespace rc
