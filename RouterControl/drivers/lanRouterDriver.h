#pragma once
// The LAN router driver: levels whose router is reached over the LAN. It speaks no router
// protocol itself: per level it holds the LAN control task of the level's driver letter ('e',
// 'f' or 'l') through LanRouterDriverInt, queues takes and security requests to it, writes
// the expected state into the status table at once, takes the status lists the routers report
// back into the table, answers the lists that wait for LAN takes, polls the routers in turn and
// re-sends the takes of tie-line paths.
//
// A router answers the takes of an output one by one, in the order they left: while a later take
// of an output is still to be answered, a confirmed status naming another input than the table's
// is the answer to an earlier take of a burst, not the router's own change, and is passed over
// (see OwedAnswers; counted by lanRouterShow).
//
// A status element naming a level or output this board does not hold changes nothing and is
// counted (lanRouterShow). DoSwitch, DoSecurity and DoRefresh take the driver's mutex;
// GetStatus, UpdateStatus and ResetConfirmStatus run without it under the rendezvous semaphore.

#include <cstdint>
#include <vector>

#include "RouterControl/drivers/lan/lanRouterDriverInt.h"
#include "RouterControl/drivers/owedAnswers.h"
#include "RouterControl/drivers/remoteRouterDriver.h"

namespace rc {

// Shell switches, 0 at start.
extern std::int32_t lanRefreshBypass;
extern std::int32_t lanRefreshPathBypass;
extern std::int32_t lanGetStatusDebug;
extern std::int32_t lanPollDebug;
extern std::int32_t resetConfirmDebug;

class LanRouterDriver : public RemoteRouterDriver {
 public:
  static constexpr std::int32_t kPollPeriods = 20;
  static constexpr std::int32_t kPathRefreshPolls = 5;
  static constexpr int kRefreshTakes = 32;
  static constexpr int kRefreshPositions = 96;

  // The one driver, made on first use.
  static LanRouterDriver* Instance();
  static RouterDriver* Make() { return Instance(); }
  ~LanRouterDriver() override;

  void DoSwitch(RCDataList& list) override;
  void DoRefreshSwitch(RCDataList&) override {}
  // Every status period: no more than the look while no list waits in the status queue.
  void GetStatus() override {
    if (WaitingHead() != nullptr)
      AnswerHead();
  }
  void DoSecurity(RouterSwitchList& list, DriverSwitchModes mode) override;

  void InitLanDrivers();
  void RegisterOutputs();
  // False when `mode` became the element's security type, true when it was refused.
  bool TranslateSecurity(LanRouterDriverInt::SecurityElement& element, DriverSwitchModes mode) const;
  // The status a router reported (the control tasks' threads).
  void UpdateStatus(const LanRouterDriverInt::StatusList& list);
  // True when it changed the lock or protect state of `entry`.
  bool CheckForProtectLock(const LanRouterDriverInt::StatusElement& element, Status::PhysicalStatusStruct& entry);
  // The level's router is to be considered unconfirmed: its confirmed takes are marked so.
  void ResetConfirmStatus(std::uint16_t level);
  // One refreshing period of the refresher: polls a router every 21 calls, re-sends path takes.
  void DoRefresh() override;
  bool FindNextValidRemoteLevel(std::uint16_t start);
  // True when takes were sent.
  bool RefreshPaths();

  void LanDebugOn() { debug = true; }
  void LanDebugOff() { debug = false; }
  int Show();

  LanRouterDriverInt* LevelControl(std::uint16_t level) const {
    return level < levelControls.size() ? levelControls[level] : nullptr;
  }
  std::uint32_t StatusRefused() const { return statusRefused; }
  // Status elements passed over as the answers to earlier takes of a burst.
  std::uint32_t EarlierAnswers() const { return owed.PassedOverCount(); }
  std::int32_t PathRefreshCountdown() const { return pathRefreshCountdown; }

  static void CommandsAdd();

 private:
  // GetStatus with a list waiting: the head of the status queue answered.
  void AnswerHead();
  LanRouterDriver();
  bool OwnLanLevel(std::uint16_t level) const;
  // A level whose held takes the path refresh re-sends: a LAN level with tie-line paths.
  bool RefreshedLevel(std::uint16_t level) const;
  void Report(const Status::PhysicalStatusStruct& entry, std::uint16_t level, std::uint16_t output);

  static LanRouterDriver* thisInstance;

  std::vector<LanRouterDriverInt*> levelControls;
  // By level: a take or security request was added to its router in the call under way (DoSwitch,
  // DoSecurity, under the mutex); every flag is clear between calls. Kept so that no call allocates.
  std::vector<bool> marked;
  std::uint16_t pathEntries = 0;
  std::uint16_t pollLevel = 0;
  std::int32_t pollCountdown = kPollPeriods;
  std::int32_t pathRefreshCountdown = kPathRefreshPolls;
  std::uint32_t statusRefused = 0;
  OwedAnswers owed;
};

}  // namespace rc
