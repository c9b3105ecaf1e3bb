#pragma once
// The tLegServ task: serves the legacy link's send queue, at most five messages per
// activation.

#include <atomic>

#include "RouterControl/core/tasks/sporadicEventServer.h"

namespace rc {

class LegacyServer : public SporadicEventServer {
 public:
  static const TaskParameters taskParams;
  LegacyServer();
  ~LegacyServer() override;

  // Queues one message for sending.
  void Post();
  int Pending() const { return pending_; }

  int DependInit() override { return 0; }
  int WaitForEvent() override;
  int NumberOfEventsPending() override { return pending_; }
  int SingleEventWork() override;
  int EventsCarriedForward(int) override { return 0; }

 private:
  rtos::SEM_ID events_ = nullptr;
  std::atomic<int> pending_{0};
};

}  // namespace rc
