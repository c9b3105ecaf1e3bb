#pragma once
// The switch logger: the routing engine's feedback handler hands each executed switch list
// to LogStatus, which queues its records without waiting; every 250 ms the logger task
// "tSwLogger" drains the queue on the active board into the switch-log files. A standby
// board leaves its queue alone. A full queue loses records, counted in overflowCount.
//
// LogStatus may be called from any task; PeriodicWork runs in the logger task.

#include <atomic>
#include <cstdint>

#include "RouterControl/core/switchLogManager.h"
#include "RouterControl/core/switchMessage.h"
#include "RouterControl/host/msgQLib.h"
#include "RouterControl/host/taskLib.h"

namespace rc {

class SwitchLogger {
 public:
  static constexpr int kQueueMessages = 500;
  static constexpr int kPeriodMs = 250;
  static constexpr int kRedundancyActive = 3;

  static SwitchLogger& Instance();

  explicit SwitchLogger(SwitchLogManager& manager);
  ~SwitchLogger();
  SwitchLogger(const SwitchLogger&) = delete;
  SwitchLogger& operator=(const SwitchLogger&) = delete;

  // Prepares the log files and creates the queue; 0, or -1 when the queue cannot be made.
  int DependInit();
  // Spawns the logger task, which runs PeriodicWork every period until the object goes.
  void Start();

  // Queues the records of a finished list (one per 200 switches).
  void LogStatus(const SwitchList& list);
  // Drains the queue into the log files (active board only); returns 0.
  int PeriodicWork();
  int Show();

  static std::atomic<std::uint32_t> overflowCount;

 private:
  SwitchLogManager& manager_;
  rtos::MSG_Q_ID queue_ = nullptr;
  rtos::TASK_ID task_ = 0;
  std::atomic<bool> running_{false};
};

}  // namespace rc
