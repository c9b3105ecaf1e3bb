// The status table's stamp as lists carry requests through the routing engine: which lists
// raise it, and to which of the frame's generations.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/securityActor.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/switching/routerSwitcher.h"
#include "RouterControl/routing/test/engineFixture.h"

namespace rc {
namespace {


class PersistentStatusStamp : public test::EngineTest {
 protected:
  // The board gives up the frame as its stop does.
  static void LetGo() {
    bsp::kx7000Reboot();
    ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  }
  // The board asks for the frame and holds it, in the frame's next generation.
  static void TakeFrame() {
    const std::uint32_t before = bsp::kx7000FrameGeneration();
    bsp::kx7000SoftActivate();
    ASSERT_TRUE(bsp::kx7000IsActiveBoard());
    ASSERT_GT(bsp::kx7000FrameGeneration(), before);
  }
  // A take of input 4 to the free output 4 of L0, or to its output 1, locked by panel 3.
  RCDataList* Take(bool locked) {
    LogicalSwitchActor actor(Actor::URGENT, nullptr);
    RCDataList* list = actor.GetListPtr();
    list->cpid = 4;
    list->listCount = 1;
    list->rcData[0].SetLevel(0), list->rcData[0].SetInput(4), list->rcData[0].SetOutput(locked ? 1 : 4);
    EXPECT_EQ(observer.WatchList(*list), 0);
    actor.QualifyAction();
    actor.Action();
    return list;
  }
  // A lock of output 5 of L0 by panel 4.
  RCDataList* Lock() {
    auto actor = std::make_unique<SecurityActor>(SecurityActor::LOCK, nullptr);
    RCDataList* list = actor->GetListPtr();
    list->cpid = 4;
    list->listCount = 1;
    list->rcData[0].SetLevel(0), list->rcData[0].SetOutput(5);
    EXPECT_EQ(observer.WatchList(*list), 0);
    actor->Action();
    return list;
  }
  // The refresher's list of output 2 of L0, which the board took before, sent to the router
  // and answered by the status pass as one that changed the output (which the notify step
  // hears of; a refresh that changed nothing goes home at once).
  static RCDataList* Refresh() {
    RCDataList* list = RouterControlBase::GetRefreshList();
    list->listCount = 1;
    RCData& e = list->rcData[0];
    e.SetPhysicalLevel(0), e.SetPhysicalOutput(2), e.SetPhysicalInput(7), e.SetResponse(E_OK);
    RouterSwitcher().DoRefreshSwitch(*list);
    EXPECT_EQ(RouterControlBase::GetStatusQueue()->Current(), list);
    RouterControlBase::GetStatusQueue()->Next();
    list->Done(RCDataList::LIST_EXCEPTION);
    return list;
  }
};

// A list raises the stamp when it carried out a request of a requester on this board's table
// while the board was the active one; the stamp is of the generation in which the list was sent
// on, whatever the board's state when the list is answered: a board stopped right after a take
// (it lets go of the frame first) still answered that take, and a board that took the frame
// after a take was sent as the standby answered nothing in its new generation. A refused take
// and a refresh change nothing, and raise nothing.
TEST_F(PersistentStatusStamp, ARequestCarriedOutAsTheActiveBoardStampsTheGenerationItWasSentIn) {
  enum Kind { kTake, kRefusedTake, kLock, kRefresh };
  struct Row {
    const char* name;
    Kind kind;
    bool activeWhenSent, activeWhenAnswered;
    bool stamped;
  };
  const Row rows[] = {
      {"a take, active throughout", kTake, true, true, true},
      {"a take sent as the active board, answered once it let go of the frame", kTake, true, false, true},
      {"a take sent as the standby, answered once it took the frame", kTake, false, true, false},
      {"a take refused: its output is locked", kRefusedTake, true, true, false},
      {"a lock, active throughout", kLock, true, true, true},
      {"a lock sent as the active board, answered once it let go of the frame", kLock, true, false, true},
      {"a lock sent as the standby, answered once it took the frame", kLock, false, true, false},
      {"a refresh of a take the board holds", kRefresh, true, true, false},
  };
  PersistentStatus* persistent = PersistentStatus::Instance();
  Status* status = StatusFactory::GetStatus();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Output 1 of L0 locked by panel 3, input 7 on output 2, every other output free.
    for (std::uint16_t output = 0; output < 16; ++output) {
      Status::PhysicalStatusStruct* entry = status->GetStatus(0, output);
      ASSERT_NE(entry, nullptr);
      entry->status = output == 1 ? Status::LOCK : output == 2 ? Status::TAKE : 0;
      entry->cpid = output == 1 ? 3 : 0;
      entry->input = output == 2 ? 7 : 0;
      entry->logicalInput = entry->input;
    }
    persistent->SetStamp(0);  // a table that started empty
    if (!bsp::kx7000IsActiveBoard())
      TakeFrame();
    if (!row.activeWhenSent)
      LetGo();
    const std::uint32_t sentIn = bsp::kx7000FrameGeneration();
    ASSERT_GT(sentIn, 0u);
    switch (row.kind) {
      case kTake:
      case kRefusedTake:
        Take(row.kind == kRefusedTake);
        break;
      case kLock:
        Lock();
        break;
      case kRefresh:
        Refresh();
        break;
    }
    if (row.activeWhenAnswered && !row.activeWhenSent)
      TakeFrame();
    if (!row.activeWhenAnswered && row.activeWhenSent)
      LetGo();
    if (HasFatalFailure())
      return;
    Drain();
    EXPECT_EQ(persistent->Stamp(), row.stamped ? 2 * sentIn + 1 : 0u)
        << "the frame's generation is " << bsp::kx7000FrameGeneration() << ", the list was sent in " << sentIn;
    test::ExpectAllListsHome();
  }
  if (!bsp::kx7000IsActiveBoard())
    TakeFrame();
}

// The observers run on tasks of their own, and one still draining its lists while the feedback
// pass runs takes a list the moment it is queued: by then the take is on the disk, its stamp
// included, or a requester hears of a take that a board stopped at once would not come back with.
TEST_F(PersistentStatusStamp, AnObserverDrainingItsListsMeanwhileGetsATakeOnlyOnceItIsStamped) {
  PersistentStatus* persistent = PersistentStatus::Instance();
  Status::SetScheduler([](Actor*) -> std::uint32_t { return 0; });  // only the thread below runs the observer
  if (!bsp::kx7000IsActiveBoard())
    TakeFrame();
  persistent->SetStamp(0);
  const std::uint32_t generation = bsp::kx7000FrameGeneration();
  RCDataList* take = Take(false);
  std::atomic<bool> stop{false};
  std::optional<std::uint32_t> stampWhenHeard;
  std::thread drainer([&] {
    while (!stampWhenHeard) {
      const bool last = stop.load();
      while (RouterStatusList* list = observer.GetList()) {
        if (list == take)
          stampWhenHeard = persistent->Stamp();
        list->DoneWithList();
      }
      if (last)
        return;
    }
  });
  Drain();
  stop = true;
  drainer.join();
  Drain();  // the list the thread let go of last goes home
  Status::SetScheduler(&test::RunNow);
  ASSERT_TRUE(stampWhenHeard) << "the observer never got the take's list";
  EXPECT_EQ(*stampWhenHeard, 2 * generation + 1);
  test::ExpectAllListsHome();
}

}  // namespace
}  // namespace rc
