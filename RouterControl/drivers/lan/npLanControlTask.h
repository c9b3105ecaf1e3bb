#pragma once
// The tNpCtrl task: the native-protocol client of the LAN routers.

#include <atomic>

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class NpLanControlTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  NpLanControlTask();
  ~NpLanControlTask() override;

  // The one task the system built; asserts that there is one.
  static NpLanControlTask* Instance();

 private:
  static std::atomic<NpLanControlTask*> thisInstance;
};

}  // namespace rc
