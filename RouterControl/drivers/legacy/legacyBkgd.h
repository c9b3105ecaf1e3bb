#pragma once
// The tLegBkgd task: the legacy link's status broadcasts and hello messages.

#include <atomic>

#include "RouterControl/core/records/routerStatus.h"
#include "RouterControl/core/tasks/idlePeriodicTask.h"

namespace rc {

class LegacyBkgd : public IdlePeriodicTask {
 public:
  static const TaskParameters taskParams;
  LegacyBkgd();
  ~LegacyBkgd() override;

  // The one task the system built; asserts that there is one.
  static LegacyBkgd* Instance();
  // The task, or null before the system built it.
  static LegacyBkgd* Find() { return thisInstance.load(); }
  // Restarts the status sweep from its beginning, so the whole status goes out again; the
  // sweep itself comes with the background's own issue.
  void SetFirstTime() { firstTime = true; }
  bool FirstTime() const { return firstTime; }
  // Queues a status-changed message for the other boards (on the active board, for an entry
  // not E_NOT_FOR_ME); the legacy link's messages come with its own issue.
  void SendRemoteStatusChanged(RouterStatus& /*entry*/) {}

 private:
  static std::atomic<LegacyBkgd*> thisInstance;
  std::atomic<bool> firstTime{true};
};

}  // namespace rc
