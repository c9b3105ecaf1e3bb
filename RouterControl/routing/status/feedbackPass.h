#pragma once
// The work of the feedback handler, once per video frame: the drivers read back their routers'
// status into the status table; every list that has finished switching is offered to the
// status table's observers; the watchers of changed outputs are told; and the lists whose
// requesters have been answered go home, their status written to the switch log on the way.
// The feedback handler task runs it; tests run it frame by frame.

#include <cstdint>

#include "RouterControl/core/log/switchlog/switchMessage.h"
#include "RouterControl/routing/lists/switchListQueue.h"
#include "RouterControl/routing/switching/routerDriver.h"

namespace rc {

class Status;

// Shell switches, 0 at start: non-zero skips that driver's status read-back.
extern std::int32_t bypassSerialRefresh;
extern std::int32_t bypassLanRefresh;
extern std::int32_t bypassOrvelRefresh;

class FeedbackPass {
 public:
  // Writes one finished list to the switch log.
  using LogFunction = void (*)(const SwitchList& list);
  // The crosspoint-bus driver's throughput threshold: a mean of 50 switches a frame.
  static constexpr std::int32_t kThroughputPerFrame = 50;

  explicit FeedbackPass(LogFunction log = nullptr);

  // Fetches the drivers (crosspoint bus, serial, LAN) and the status table; -1 when one is
  // missing, and then no period may run.
  int DependInit();
  // Sets the crosspoint-bus driver's throughput threshold.
  int PrePeriodWork();
  // One period. 0.
  int PeriodicWork();

  // The switch-log record of a finished list.
  static SwitchList MakeSwitchList(const RCDataList& list);
  // The same, written into `record` (its entries' room is kept from list to list).
  static void FillSwitchList(const RCDataList& list, SwitchList& record);

 private:
  LogFunction log;
  RouterDriver* orvel = nullptr;
  RouterDriver* serial = nullptr;
  RouterDriver* lan = nullptr;
  Status* status = nullptr;
  SwitchListQueue* notifyQueue = nullptr;
  SwitchListQueue* pendingQueue = nullptr;
  // The record handed to the log, refilled for each list under the entries lock, so that
  // logging a list allocates nothing.
  SwitchList logRecord;
};

// Registers the bypass switches with the shell.
void feedbackCommandsAdd();

}  // namespace rc
