#pragma once
// An episodic task whose events are handed to it with Post: each event runs EventWork
// once. A task that has nothing to serve yet simply waits for its first event.

#include "RouterControl/core/tasks/episodicTask.h"

namespace rc {

class IdleEpisodicTask : public EpisodicTask {
 public:
  IdleEpisodicTask(const TaskParameters& params, std::uint16_t waitCondition);
  ~IdleEpisodicTask() override;

  void Post();
  int DependInit() override { return 0; }
  int WaitForEvent() override;
  int EventWork() override { return 0; }

 private:
  rtos::SEM_ID events_ = nullptr;
};

}  // namespace rc
