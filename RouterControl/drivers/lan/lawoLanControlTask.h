#pragma once
// The tLawoCont task: the client of the LAN router levels of driver letter 'l'. These
// routers have no protocol here: takes, lock and protect requests and polls are accepted and
// go nowhere, nothing is stored and no status comes back, so their outputs are never
// confirmed. The task waits on an event that is never given, using no processor.

#include <atomic>

#include "RouterControl/core/tasks/idleEpisodicTask.h"
#include "RouterControl/drivers/lan/lanRouterDriverInt.h"

namespace rc {

class LawoLanControlTask : public IdleEpisodicTask, public LanRouterDriverInt {
 public:
  static const TaskParameters taskParams;
  LawoLanControlTask();
  ~LawoLanControlTask() override;
  // The task the system built; asserts that there is one.
  static LawoLanControlTask* Instance();

  int DependInit() override { return 0; }
  int EventWork() override { return 0; }

  int AddTake(const TakeElement&) override { return 0; }
  int SendTakes() override { return 0; }
  int AddOutput(const WatchElement&) override { return 0; }
  int AddSecurity(const SecurityElement&) override { return 0; }
  int SendSecurity() override { return 0; }
  int SendPoll() override { return 0; }
  int Show() override { return 0; }

 private:
  static std::atomic<LawoLanControlTask*> thisInstance;
};

}  // namespace rc
