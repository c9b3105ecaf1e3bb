#pragma once
// The tEsCont task: the ES client of the LAN routers.

#include <atomic>

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class EsLanControlTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  EsLanControlTask();
  ~EsLanControlTask() override;

  // The one task the system built; asserts that there is one.
  static EsLanControlTask* Instance();
  // Suspend and resume the task's work during a configuration change.
  void StartSwap() {}
  void StopSwap() {}

 private:
  static std::atomic<EsLanControlTask*> thisInstance;
};

}  // namespace rc
