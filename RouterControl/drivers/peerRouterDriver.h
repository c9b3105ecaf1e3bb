#pragma once
// The peer-board router driver: the entries on other boards' levels are marked E_NOT_FOR_ME
// and sent to them over the legacy link (peer switches for routing control boards, the send
// queue for the others); the entries of this board that the path manager
// deferred (response 28) are marked E_NOT_FOR_ME here and switched again five frames later by
// a deferred logical switch actor.

#include <cstdint>
#include <mutex>

#include "RouterControl/drivers/otherBoardTakes.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"
#include "RouterControl/routing/switching/routerDriver.h"

namespace rc {

class Actor;
class LogicalSwitchActor;
class SwitcherDescriptionImage;
class NetworkDescriptionImage;

class PeerRouterDriver : public RouterDriver {
 public:
  // The path manager's response of a take deferred onto a newly taken tie line.
  static constexpr std::uint16_t kDeferredTake = 28;
  using ScheduleFunction = std::uint32_t (*)(Actor* actor);

  PeerRouterDriver();
  ~PeerRouterDriver() override;
  static RouterDriver* Make() { return new PeerRouterDriver; }
  static PeerRouterDriver* Instance() { return thisInstance; }

  void DoSwitch(RCDataList& list) override;
  void DoRefreshSwitch(RCDataList& list) override;
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}

  void DebugOn() { debug = true; }
  void DebugOff() { debug = false; }
  bool PeerDebug() const { return debug; }
  // The takes this driver handed to the legacy link.
  std::uint32_t TakesSent() const { return takesSent; }
  // Prints the takes this board sent to peer boards (every stage's: the panels' own too).
  int Show() const;
  static void CommandsAdd();
  // Replaces the storyboard (tests); null restores it. The hook is the deferred takes' own
  // (DeferredTake::SetScheduler): it serves every maker of deferred takes.
  static void SetScheduler(ScheduleFunction schedule);

 private:
  void ScheduleActor();

  static PeerRouterDriver* thisInstance;
  bool debug = false;
  rtos::Mutex mutex;
  std::uint16_t boardNumber = 0;
  NetworkDescriptionImage* network = nullptr;
  SwitcherDescriptionImage* description = nullptr;
  OtherBoardTakes takes{nullptr, nullptr};
  std::uint32_t takesSent = 0;
  LogicalSwitchActor* current = nullptr;
};

}  // namespace rc
