#pragma once
// The routing engine of the fuzzing board, for the targets whose requests are to reach the
// matrix: the two-router set restored, the status table started, every driver registered and
// the crosspoint-bus driver made, observers the status table schedules run after its pass (as the
// storyboard runs them, outside the table's lock).
// Actors a target files are kept as the storyboard keeps them, until their frame comes (Run):
// then each runs and is deleted as the storyboard's cast does, and frames of the feedback pass
// bring their lists home (Drain).

#include <algorithm>
#include <chrono>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/drivers/lanRouterDriver.h"
#include "RouterControl/drivers/legacy/legacyRouterDriver.h"
#include "RouterControl/drivers/orvelRouterDriver.h"
#include "RouterControl/drivers/peerRouterDriver.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/lists/switchListQueue.h"
#include "RouterControl/routing/lists/switchListStore.h"
#include "RouterControl/routing/status/feedbackPass.h"
#include "RouterControl/routing/status/status.h"
#include "fuzz/twoRouterSet.h"

namespace fuzz {

class Engine {
 public:
  static Engine& Started() {
    static Engine* engine = new Engine;  // never destroyed, as the board's engine
    return *engine;
  }

  // The storyboard's filing: the actor is kept until Run.
  static std::uint32_t File(rc::Actor* actor) {
    Started().filed.push_back(actor);
    return 0;
  }
  // The storyboard's taking back: 0, the caller owns the actor again; 4 when it was not filed
  // (it ran and was deleted, or was never filed): the storyboard's answer for an actor in no
  // agenda, read without touching the actor.
  static int TakeBack(rc::Actor* actor) {
    auto& filed = Started().filed;
    const auto found = std::find(filed.begin(), filed.end(), actor);
    if (found == filed.end())
      return 4;
    filed.erase(found);
    return 0;
  }

  // The frame of every filed actor: each is qualified, run and deleted (or returned to its
  // store), in the order filed; actors filed while these run wait for the next Run.
  void Run() {
    std::vector<rc::Actor*> due;
    due.swap(filed);
    for (rc::Actor* actor : due) {
      actor->QualifyAction();
      actor->Action();
      if (actor->IsReusable())
        actor->ReturnToStore();
      else
        delete actor;
    }
  }

  // Frames of the feedback pass until the pool has every list back (at most 20: the crosspoint
  // driver gives up a list's serial and LAN answers after 16 frames of waiting, and the list then
  // finishes and its observers hear); a list still waiting after them goes home by hand.
  void Drain() {
    using Base = rc::RouterControlBase;
    constexpr auto kPool = static_cast<std::int32_t>(rc::SwitchListQueue::kSlots);
    RunObservers();
    for (int frame = 0; frame < 20 && Base::GetSwitchListStore()->Available() < kPool; ++frame) {
      auto& clock = static_cast<rtos::VirtualClock&>(rtos::clock());
      clock.advanceBy(std::chrono::microseconds(2 * bsp::syncPeriodGet()));
      pass.PeriodicWork();
      RunObservers();
    }
    for (rc::SwitchListQueue* queue : {Base::GetStatusQueue(), Base::GetNotifyQueue(), Base::GetPendingQueue()}) {
      while (rc::RCDataList* list = queue->Current()) {
        queue->Next();
        (void)Base::GetSwitchListStore()->Return(&list);  // a refusal is counted by the store
      }
    }
  }

  std::vector<rc::Actor*> filed;

 private:
  // The status table's observers: each scheduled once, run after the pass.
  static std::uint32_t Notify(rc::Actor* observer) {
    auto& waiting = Started().observers;
    if (std::find(waiting.begin(), waiting.end(), observer) == waiting.end())
      waiting.push_back(observer);
    return 0;
  }
  void RunObservers() {
    std::vector<rc::Actor*> due;
    due.swap(observers);
    for (rc::Actor* observer : due) {
      observer->QualifyAction();
      observer->Action();
    }
  }

  std::vector<rc::Actor*> observers;

  Engine() {
    RestoreTwoRouterSet();
    Require(rc::StatusFactory::GetStatus()->Initialize() == 0, "the status table starts");
    using F = rc::DriverFactory;
    F::Register(F::ORVEL, &rc::OrvelRouterDriver::Make);
    F::Register(F::PEER, &rc::PeerRouterDriver::Make);
    F::Register(F::LEGACY, &rc::LegacyRouterDriver::Make);
    F::Register(F::SERIAL, &rc::SerialRouterDriver::Make);
    F::Register(F::LAN, &rc::LanRouterDriver::Make);
    rc::Status::SetScheduler(&Notify);
    Require(pass.DependInit() == 0, "the feedback pass finds its drivers");
    pass.PrePeriodWork();
    Require(rc::OrvelRouterDriver::Instance() != nullptr, "the crosspoint-bus driver is made");
  }

  rc::FeedbackPass pass;
};

}  // namespace fuzz
