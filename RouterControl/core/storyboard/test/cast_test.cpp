#include "RouterControl/core/storyboard/cast.h"

#include <gtest/gtest.h>

#include "RouterControl/core/testing/frameFixture.h"

namespace rc::test {
namespace {

using CastTest = FrameFixture;

TEST_F(CastTest, SameActorTwiceQueuesOnceAndBooksBothCosts) {
  TakeActor::Log log;
  Cast cast;
  auto* actor = new TakeActor(log, Actor::URGENT, 1, 40);
  cast.AddToCast(actor);
  cast.AddToCast(actor);
  EXPECT_EQ(cast.Pending(), 1);
  EXPECT_EQ(cast.BudgetBalance(), 80u);
  cast.SingleEventWork();
  EXPECT_EQ(log.ran.size(), 1u);
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(cast.BudgetBalance(), 0u);
  EXPECT_EQ(cast.ActorsRun(Actor::URGENT), 1u);
}

// The stage is claimed for a filing task only with nothing waiting or running; the actor run
// on it counts and goes as one the director runs.
TEST_F(CastTest, TheStageIsClaimedOnlyWhenNothingWaitsOrRuns) {
  TakeActor::Log log;
  Cast cast;
  ASSERT_TRUE(cast.ClaimStage());
  EXPECT_FALSE(cast.ClaimStage()) << "an actor runs on it";
  cast.RunClaimed(new TakeActor(log, Actor::URGENT));
  EXPECT_EQ(log.ran.size(), 1u);
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(cast.ActorsRun(Actor::URGENT), 1u);
  cast.AddToCast(new TakeActor(log, Actor::URGENT));
  EXPECT_FALSE(cast.ClaimStage()) << "an actor waits";
  cast.SingleEventWork();
  EXPECT_TRUE(cast.ClaimStage());
  cast.RunClaimed(new TakeActor(log, Actor::URGENT));
  EXPECT_EQ(log.ran.size(), 3u);
}

TEST_F(CastTest, ZeroCostActorIsQueuedAgain) {
  TakeActor::Log log;
  Cast cast;
  TakeActor actor(log, Actor::ROUTINE, 1, 0);
  actor.SetReusable(true);
  cast.AddToCast(&actor);
  cast.AddToCast(&actor);
  EXPECT_EQ(cast.Pending(), 2);
  cast.SingleEventWork();
  cast.SingleEventWork();
  EXPECT_EQ(log.ran.size(), 2u);
  EXPECT_EQ(log.returned, 2) << "a reusable actor goes back to its store";
  EXPECT_EQ(log.deleted, 0);
  EXPECT_EQ(cast.ActorsRun(Actor::ROUTINE), 2u);
}

}  // namespace
}  // namespace rc::test
