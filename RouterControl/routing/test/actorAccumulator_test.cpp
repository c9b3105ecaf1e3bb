// The actor accumulator: requests of one message become actors and take lists for other
// boards; full lists close; deferred events; every abandoned or refused actor's list goes home.

#include "RouterControl/routing/actors/actorAccumulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/routing/test/engineFixture.h"
#include "RouterControl/routing/test/recordingLegacyLink.h"

namespace rc {
namespace {

std::vector<Actor*> filedActors;
std::uint32_t answer = 0;
std::uint32_t FileActor(Actor* actor) {
  if (answer == 0)
    filedActors.push_back(actor);
  return answer;
}
int TakeBack(Actor* actor) {
  auto found = std::find(filedActors.begin(), filedActors.end(), actor);
  if (found == filedActors.end())
    return 4;
  filedActors.erase(found);
  return 0;
}

class AccumulatorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The frame's active board, as the tests below take it to be (a standby adds no switch).
    if (!bsp::kx7000IsActiveBoard())
      bsp::kx7000SoftActivate();
    ASSERT_TRUE(bsp::kx7000IsActiveBoard());
    filedActors.clear();
    answer = 0;
    ActorAccumulator::SetScheduler(&FileActor, &TakeBack);
    accumulator = std::make_unique<ActorAccumulator>();
    accumulator->SetObserver(&observer);
  }
  void TearDown() override {
    accumulator.reset();
    RunFiled();
    Drain();
    ActorAccumulator::SetScheduler(nullptr, nullptr);
    EngineTest::TearDown();
  }
  // The storyboard's part: every filed actor runs and is destroyed.
  static void RunFiled() {
    for (Actor* actor : filedActors) {
      actor->QualifyAction();
      actor->Action();
      delete actor;
    }
    filedActors.clear();
  }
  static ActorAccumulator::SwitchList Take(std::uint16_t level, std::uint16_t input, std::uint16_t output,
                                           std::uint16_t cpid = 3) {
    return {level, input, output, cpid, 10, 0};
  }
  std::unique_ptr<ActorAccumulator> accumulator;
  test::RecordingLegacyLink link;
};

TEST_F(AccumulatorTest, TheSwitchLimitClosesAListAndTheNextSwitchOpensAnother) {
  for (const auto& [paths, follow, limit] : {std::tuple{false, false, 200}, {true, false, 50}, {true, true, 40}}) {
    accumulator->SetSwitchLimitSize(paths, follow);
    EXPECT_EQ(accumulator->GetSwitchLimitSize(), limit);
    for (int k = 0; k < limit; ++k)
      EXPECT_EQ(accumulator->AddLogicalSwitch(Take(0, 1, static_cast<std::uint16_t>(k % 16)), 0), 0);
    EXPECT_EQ(filedActors.size(), 1u) << "the " << limit << "th switch schedules";
    EXPECT_EQ(accumulator->AddLogicalSwitch(Take(0, 1, 1), 0), 0);
    EXPECT_EQ(filedActors.size(), 1u) << "the next one opens a new actor";
    EXPECT_EQ(accumulator->ScheduleActors(), 0u);
    ASSERT_EQ(filedActors.size(), 2u);
    EXPECT_EQ(static_cast<LogicalSwitchActor*>(filedActors[1])->GetListPtr()->listCount, 1);
    RunFiled();
    Drain();
  }
  test::ExpectAllListsHome();
}

TEST_F(AccumulatorTest, SwitchesAreSplitByTheBoardOfTheirLevel) {
  // The network description is read by row, a board's row being its number: a board 0 puts
  // boards 1 and 2 on their rows (board 5, on row 3, is outside the description).
  std::string text = test::TwoRouterText();
  text.insert(text.find("board number=1"), "board number=0 name=ROUTER0 mac=02:00:00:00:00:10 type=W\n");
  RestoreSet(text);
  accumulator = std::make_unique<ActorAccumulator>();
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(2, 4, 5), 0), 0);  // board 2, a 'W' board: peer
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(2, 4, 6), 0), 0);
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(40, 4, 5), 0), 0);  // beyond the description: legacy
  EXPECT_EQ(accumulator->ScheduleActors(), 0u) << "nothing local";
  EXPECT_TRUE(filedActors.empty());
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[0].kind, test::RecordingLegacyLink::SWITCHES);
  EXPECT_EQ(link.sent[0].message.count, 1);
  EXPECT_EQ(link.sent[1].kind, test::RecordingLegacyLink::PEER_SWITCHES);
  EXPECT_EQ(link.sent[1].message.count, 2);
  EXPECT_EQ(link.sent[1].message.cpid, 3);
  test::ExpectAllListsHome();
}

// A board that is not the frame's active one adds no switch a panel asks of it, for its own
// levels, a peer board's or a legacy board's, and no lock, unlock, protect or unprotect: no
// actor is filed and nothing goes to another board, but the caller learns that a request was
// held back (it acknowledges none). The role is
// read once a message: once the board holds the frame, the next message's takes go out,
// whether the standby's message was ended by scheduling or abandoned.
TEST_F(AccumulatorTest, AStandbyAddsNoSwitchNorLockNorProtectAndSaysARequestWasHeldBack) {
  std::string text = test::TwoRouterText();
  text.insert(text.find("board number=1"), "board number=0 name=ROUTER0 mac=02:00:00:00:00:10 type=W\n");
  RestoreSet(text);
  accumulator = std::make_unique<ActorAccumulator>();
  const ActorAccumulator::SwitchList takes[] = {Take(0, 4, 5), Take(2, 4, 5), Take(40, 4, 5)};
  for (const bool abandoned : {false, true}) {
    for (const bool active : {false, true}) {
      SCOPED_TRACE(std::string(active ? "active" : "standby") + (abandoned ? ", abandoned" : ", scheduled"));
      if (active)
        bsp::kx7000SoftActivate();
      else
        bsp::kx7000Reboot();  // gives the frame up, as a board's stop does
      ASSERT_EQ(bsp::kx7000IsActiveBoard(), active);
      link.sent.clear();
      EXPECT_FALSE(accumulator->TakeRequestsHeldBack());
      for (const auto& take : takes) EXPECT_EQ(accumulator->AddLogicalSwitch(take, 0), 0);
      EXPECT_EQ(accumulator->AddPeerLogicalSwitch(Take(2, 4, 6)), 0);
      EXPECT_EQ(accumulator->AddLegacyLogicalSwitch(Take(40, 4, 6)), 0);
      // The locks and protects of the message, each of its own kind.
      EXPECT_EQ(accumulator->AddLock(Take(0, 0, 7), 0), 0);
      EXPECT_EQ(accumulator->AddUnLock(Take(0, 0, 8), 0), 0);
      EXPECT_EQ(accumulator->AddProtect(Take(0, 0, 9), 0), 0);
      EXPECT_EQ(accumulator->AddUnProtect(Take(0, 0, 10), 0), 0);
      EXPECT_EQ(accumulator->TakeRequestsHeldBack(), !active) << "the takes were held back";
      EXPECT_FALSE(accumulator->TakeRequestsHeldBack()) << "said once";
      if (abandoned && !active) {
        // Held back again, then the message is abandoned: nothing of it is left to say.
        EXPECT_EQ(accumulator->AddLogicalSwitch(takes[0], 0), 0);
        accumulator->ResetActors();
        EXPECT_FALSE(accumulator->TakeRequestsHeldBack());
      } else {
        EXPECT_EQ(accumulator->ScheduleActors(), 0u);
      }
      EXPECT_EQ(filedActors.size(), active ? 5u : 0u) << "this board's take, locks and protects";
      EXPECT_EQ(link.sent.size(), active ? 2u : 0u) << "the takes for a peer board and a legacy board";
      RunFiled();
      Drain();
    }
  }
  test::ExpectAllListsHome();
}

// Board 2's L2 follows this board's L0. A take of L2 that the message also asks of L0 on the
// same output (a take of every level) goes into this board's list, where the follow resolver
// finds it asked and adds no follower's take of its own: board 2 is asked once. A take of L2 on
// another output, or with no take of L0, or under a deferred event, goes to board 2 on its own.
TEST_F(AccumulatorTest, AFollowerOnAnotherBoardThatTheMessageAlsoAsksGoesInTheLeadersList) {
  std::string text = test::TwoRouterText();
  text.insert(text.find("board number=1"), "board number=0 name=ROUTER0 mac=02:00:00:00:00:10 type=W\n");
  const std::string peerLevel = "level switcher=PEER name=VIDEO board=2 physical=2 inputs=16 outputs=16 driver=B";
  ASSERT_NE(text.find(peerLevel), std::string::npos);
  text.insert(text.find(peerLevel) + peerLevel.size(), " follow=0");
  RestoreSet(text);
  struct Case {
    const char* name;
    std::vector<ActorAccumulator::SwitchList> takes;
    std::uint8_t event;
    std::size_t inTheList;       // entries of this board's list
    std::uint16_t sentOnItsOwn;  // peer takes for board 2
  };
  const Case cases[] = {
      {"every level of OUT5", {Take(0, 4, 5), Take(1, 4, 5), Take(2, 4, 5)}, 0, 3, 0},
      {"every level of OUT5, the follower asked first", {Take(2, 4, 5), Take(0, 4, 5)}, 0, 2, 0},
      {"L2 with another input than L0's", {Take(0, 4, 5), Take(2, 9, 5)}, 0, 2, 0},
      {"L2 on another output", {Take(0, 4, 5), Take(2, 4, 6)}, 0, 1, 1},
      {"L2 alone", {Take(2, 4, 5)}, 0, 0, 1},
      {"every level of OUT5 under a deferred event", {Take(0, 4, 5), Take(2, 4, 5)}, 9, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    accumulator = std::make_unique<ActorAccumulator>();
    accumulator->SetObserver(&observer);
    link.sent.clear();
    if (c.event != 0) {
      ASSERT_EQ(accumulator->CreateEvent(c.event, 0x23595900), 0);
    }
    for (const auto& take : c.takes) EXPECT_EQ(accumulator->AddLogicalSwitch(take, c.event), 0);
    (void)accumulator->ScheduleActors();
    std::size_t listed = 0;
    for (Actor* actor : filedActors)
      listed += static_cast<std::size_t>(static_cast<LogicalSwitchActor*>(actor)->GetListPtr()->listCount);
    EXPECT_EQ(listed, c.inTheList) << "this board's list";
    std::uint16_t sent = 0;
    for (const auto& message : link.sent) {
      EXPECT_EQ(message.kind, test::RecordingLegacyLink::PEER_SWITCHES);
      sent += message.message.count;
    }
    EXPECT_EQ(sent, c.sentOnItsOwn) << "peer takes sent on their own";
    if (c.event != 0) {
      EXPECT_EQ(accumulator->ClearEvent(c.event), 0);
    }
    RunFiled();
    accumulator.reset();
    Drain();
  }
  test::ExpectAllListsHome();
}

TEST_F(AccumulatorTest, AFullSecurityListClosesAndTheNextRequestOpensAnother) {
  for (int k = 0; k < 201; ++k) accumulator->AddLock(Take(0, 0, static_cast<std::uint16_t>(k % 16)), 0);
  ASSERT_EQ(filedActors.size(), 1u) << "the 200th lock closed its list";
  EXPECT_EQ(static_cast<SecurityActor*>(filedActors[0])->GetListPtr()->listCount, 200);
  EXPECT_EQ(accumulator->ScheduleActors(), 0u);
  ASSERT_EQ(filedActors.size(), 2u);
  EXPECT_EQ(static_cast<SecurityActor*>(filedActors[1])->GetListPtr()->listCount, 1);
  RunFiled();
  Drain();
  test::ExpectAllListsHome();
}

// An abandoned message's lists go home, and the takes it collected for other boards are dropped
// with them: they do not go out with the next message.
TEST_F(AccumulatorTest, AnAbandonedMessageSendsItsListsHomeAndItsOtherBoardsTakesNowhere) {
  std::string text = test::TwoRouterText();
  text.insert(text.find("board number=1"), "board number=0 name=ROUTER0 mac=02:00:00:00:00:10 type=W\n");
  RestoreSet(text);
  accumulator = std::make_unique<ActorAccumulator>();
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(0, 1, 1), 0), 0);
  accumulator->AddProtect(Take(0, 0, 2), 0);
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(2, 4, 5), 0), 0);   // a peer board's
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(40, 4, 5), 0), 0);  // a legacy board's
  EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Available(), 298);
  accumulator->ResetActors();
  Drain();
  test::ExpectAllListsHome();
  // The next message asks for one peer take: that take alone goes out.
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(2, 7, 6), 0), 0);
  EXPECT_EQ(accumulator->ScheduleActors(), 0u);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].kind, test::RecordingLegacyLink::PEER_SWITCHES);
  ASSERT_EQ(link.sent[0].message.count, 1);
  EXPECT_EQ(link.sent[0].message.entries[0].input, 7);
}

TEST_F(AccumulatorTest, RefusedActorsAnswerTheirRequesters) {
  answer = Schedule::ACTOR_REJECTED;
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(0, 1, 1), 0), 0) << "filedActors only at the end of the message";
  accumulator->AddLock(Take(0, 0, 2), 0);
  EXPECT_EQ(accumulator->ScheduleActors(), Schedule::ACTOR_REJECTED);
  answer = 0;
  Drain();
  test::ExpectAllListsHome();
}

TEST_F(AccumulatorTest, DeferredEventsCarryEveryActorOfTheirMessagesAndEndWithTheLast) {
  EXPECT_EQ(accumulator->CreateEvent(0, 0x10000000), -1);
  ASSERT_EQ(accumulator->CreateEvent(5, 0x10000000), 0);
  EXPECT_EQ(accumulator->CreateEvent(5, 0x10000000), -1);
  for (int message = 0; message < 2; ++message) {
    EXPECT_EQ(accumulator->AddLogicalSwitch(Take(0, 1, static_cast<std::uint16_t>(message)), 5), 0);
    EXPECT_EQ(accumulator->ScheduleActors(), 0u);
  }
  ASSERT_EQ(filedActors.size(), 2u);
  EXPECT_EQ(filedActors[0]->RequiredQoS(), Actor::DEFERRED);
  EXPECT_EQ(accumulator->Event(5).actors.size(), 2u) << "both messages' actors are recorded";
  EXPECT_EQ(accumulator->ClearEvent(5), 0);
  EXPECT_TRUE(filedActors.empty()) << "both taken back from the schedule";
  EXPECT_FALSE(accumulator->Event(5).active);
  EXPECT_EQ(StatusFactory::GetStatus()->RegisteredObservers(), 1) << "the attachments ended";
  Drain();
  test::ExpectAllListsHome();

  // A refused deferred list gives up its watch and attachment.
  ASSERT_EQ(accumulator->CreateEvent(6, 0x10000000), 0);
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(0, 1, 4), 6), 0);
  answer = Schedule::ACTOR_REJECTED;
  EXPECT_EQ(accumulator->ScheduleActors(), Schedule::ACTOR_REJECTED);
  answer = 0;
  EXPECT_EQ(StatusFactory::GetStatus()->RegisteredObservers(), 1);
  Drain();
  EXPECT_EQ(accumulator->AddLogicalSwitch(Take(0, 1, 4), 6), 0);
  EXPECT_EQ(accumulator->ScheduleActors(), 0u) << "the pool index can be watched again";
  EXPECT_EQ(accumulator->ClearEvent(0), 0);
  Drain();
  test::ExpectAllListsHome();
}

}  // namespace
}  // namespace rc
