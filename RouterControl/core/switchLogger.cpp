#include "RouterControl/core/switchLogger.h"

#include <chrono>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/exlogLib.h"
#include "RouterControl/host/errnoLib.h"
#include "RouterControl/host/shell.h"
#include "RouterControl/host/tickLib.h"

namespace rc {

std::atomic<std::uint32_t> SwitchLogger::overflowCount{0};

SwitchLogger& SwitchLogger::Instance() {
  static SwitchLogger* instance = new SwitchLogger(SwitchLogManager::Instance());  // never destroyed
  return *instance;
}

SwitchLogger::SwitchLogger(SwitchLogManager& manager) : manager_(manager) {}

SwitchLogger::~SwitchLogger() {
  running_ = false;
  if (task_) rtos::taskDelete(task_);
  if (queue_) rtos::msgQDelete(queue_);
}

int SwitchLogger::DependInit() {
  manager_.Initialize();
  queue_ = rtos::msgQCreate(kQueueMessages, static_cast<int>(SwitchMessage::kMaxBytes), rtos::MSG_Q_FIFO);
  return queue_ ? 0 : -1;
}

void SwitchLogger::Start() {
  running_ = true;
  task_ = rtos::taskSpawn("tSwLogger", 250, 0, 8000, [this] {
    const int ticks = std::max(1, kPeriodMs * rtos::sysClkRateGet() / 1000);
    while (running_) {
      rtos::taskDelay(ticks);
      PeriodicWork();
    }
  });
}

void SwitchLogger::LogStatus(const SwitchList& list) {
  for (const auto& record : SwitchMessage::Encode(list)) {
    if (queue_ && rtos::msgQSend(queue_, reinterpret_cast<const char*>(record.data()), record.size(), rtos::NO_WAIT,
                                 rtos::MSG_PRI_NORMAL) == rtos::OK)
      continue;
    ++overflowCount;
    const int error = errno;
    if (queue_ && error != rtos::S_objLib_OBJ_UNAVAILABLE && debugFilterPasses(0x81000000))
      exlogDebug("Switch log msgQSend error 0x%08X (%s)\n", {error, rtos::errnoText(error)});
  }
}

int SwitchLogger::PeriodicWork() {
  if (!queue_ || bsp::kx7000RedundancyState() != kRedundancyActive) return 0;
  std::vector<std::uint8_t> record(SwitchMessage::kMaxBytes);
  int n;
  while ((n = rtos::msgQReceive(queue_, reinterpret_cast<char*>(record.data()), record.size(), rtos::NO_WAIT)) > 0)
    manager_.Log({record.data(), static_cast<std::size_t>(n)});
  return 0;
}

int SwitchLogger::Show() {
  rtos::shellPrintf("overflowCount: %d\n", static_cast<int>(overflowCount.load()));
  return 0;
}

}  // namespace rc
