#pragma once
// The tLegacy task: the legacy inter-board link. It carries the takes and security changes of
// other boards' outputs to them (the routing engine's legacy link). The link's messages come
// with the legacy link's own issue; until then the sends do nothing.

#include <atomic>

#include "RouterControl/core/tasks/idleEpisodicTask.h"
#include "RouterControl/router-control/switching/legacyTaskInt.h"

namespace rc {

class LegacyTask : public IdleEpisodicTask, public LegacyTaskInt {
 public:
  static const TaskParameters taskParams;
  LegacyTask();
  ~LegacyTask() override;

  // The one task the system built; asserts that there is one.
  static LegacyTask* Instance();

  void SendLegacySwitches(const TakeListMessage& message) override;
  void SendPeerSwitches(const TakeListMessage& message) override;
  void SendLegacyLocks(const TakeListMessage& message) override;
  int GetLegacyStatus(RouterSwitch& entry, bool follow) override;

  // Suspend and resume the task's work during a configuration change.
  void StartSwap() { swapping = true; }
  void StopSwap() { swapping = false; }
  bool IsSwapping() const { return swapping; }

 private:
  static std::atomic<LegacyTask*> thisInstance;
  std::atomic<bool> swapping{false};
};

}  // namespace rc
