#pragma once
// The switch logger's queue: the routing engine's feedback handler hands each executed
// switch list to LogStatus, which queues its records without waiting; the switch logger
// task drains the queue on the active board into the switch-log files. A standby board
// leaves its queue alone. A full queue loses records, counted in overflowCount.
//
// LogStatus may be called from any task; PeriodicWork runs in the switch logger task.

#include <atomic>
#include <cstdint>

#include "RouterControl/core/log/switchlog/switchLogManager.h"
#include "RouterControl/core/log/switchlog/switchMessage.h"
#include "RouterControl/host/kernel/msgQLib.h"

namespace rc {

class SwitchLogQueue {
 public:
  static constexpr int kQueueMessages = 500;

  explicit SwitchLogQueue(SwitchLogManager& manager);
  ~SwitchLogQueue();
  SwitchLogQueue(const SwitchLogQueue&) = delete;
  SwitchLogQueue& operator=(const SwitchLogQueue&) = delete;

  // Prepares the log files and creates the queue; 0, or -1 when the queue cannot be made.
  int DependInit();

  // Queues the records of a finished list (one per 200 switches).
  void LogStatus(const SwitchList& list);
  // Drains the queue into the log files (active board only); returns 0.
  int PeriodicWork();
  int Show();

  static std::atomic<std::uint32_t> overflowCount;

 private:
  SwitchLogManager& manager_;
  rtos::MSG_Q_ID queue_ = nullptr;
};

}  // namespace rc
