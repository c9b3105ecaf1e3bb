#include "RouterControl/core/log/switchlog/switchLogQueue.h"

#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::atomic<std::uint32_t> SwitchLogQueue::overflowCount{0};

SwitchLogQueue::SwitchLogQueue(SwitchLogManager& manager) : manager_(manager) {}

SwitchLogQueue::~SwitchLogQueue() {
  if (queue_) rtos::msgQDelete(queue_);
}

int SwitchLogQueue::DependInit() {
  manager_.Initialize();
  if (!queue_) queue_ = rtos::msgQCreate(kQueueMessages, static_cast<int>(SwitchMessage::kMaxBytes), rtos::MSG_Q_FIFO);
  return queue_ ? 0 : -1;
}

void SwitchLogQueue::LogStatus(const SwitchList& list) {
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

int SwitchLogQueue::PeriodicWork() {
  if (!queue_ || !bsp::kx7000IsActiveBoard()) return 0;
  std::vector<std::uint8_t> record(SwitchMessage::kMaxBytes);
  int n;
  while ((n = rtos::msgQReceive(queue_, reinterpret_cast<char*>(record.data()), record.size(), rtos::NO_WAIT)) > 0)
    manager_.Log({record.data(), static_cast<std::size_t>(n)});
  return 0;
}

int SwitchLogQueue::Show() {
  rtos::shellPrintf("overflowCount: %d\n", static_cast<int>(overflowCount.load()));
  return 0;
}

}  // namespace rc
