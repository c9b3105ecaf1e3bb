#include "RouterControl/core/log/events/loggerTask.h"

#include <cstdio>

#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/rebootLib.h"
#include "RouterControl/host/rtosAssert.h"

namespace rc {

namespace {

LoggerTask* thisInstance = nullptr;
rtos::SEM_ID LoggerTaskSemaphore = nullptr;
constexpr int kQueueMessages = 500;
constexpr std::size_t kBufferBytes = LogEvent::kMaxBytes > sizeof(DebugEvent) ? LogEvent::kMaxBytes
                                                                              : sizeof(DebugEvent);

// A reboot can come before the next once-a-second drain (a code download at start-up
// reboots at once): the events already queued are written first, so none is lost.
void DrainBeforeReboot(int) {
  LoggerTask* logger = thisInstance;
  if (logger != nullptr && !rtos::intContext()) {
    logger->DrainIfStarted();
  }
}

void CreateSemaphore() {
  if (LoggerTaskSemaphore == nullptr) {
    LoggerTaskSemaphore = rtos::semBCreate(rtos::SEM_Q_PRIORITY, rtos::SEM_FULL);
    RTOS_ASSERT(LoggerTaskSemaphore);
  }
}

}  // namespace

const RealtimeTask::TaskParameters LoggerTask::taskParams = {"tLogger", 0, rtos::TASK_SHARES_CARRIER, 8184, 1000, 0};

LoggerTask::LoggerTask() : PeriodicTask(taskParams, 0) {
  CreateSemaphore();
  rtos::semTake(LoggerTaskSemaphore, rtos::WAIT_FOREVER);
  RTOS_ASSERT(thisInstance == (LoggerTask*)0);
  drainMutex_ = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_INVERSION_SAFE);
  if (exlogInit(kQueueMessages) != 0) {
    std::fprintf(stderr, "ERROR: can't start logger\n");
    RTOS_ASSERT(0);
  }
  eventQueue_ = exceptionMsgQ();
  if (exlogDebugInit(kQueueMessages) != 0) {
    std::fprintf(stderr, "ERROR: can't start logger\n");
    RTOS_ASSERT(0);
  }
  debugQueue_ = debugMsgQ();
  static const bool hookAdded = (rtos::rebootHookAdd(&DrainBeforeReboot), true);
  (void)hookAdded;
  thisInstance = this;
  rtos::semGive(LoggerTaskSemaphore);
}

LoggerTask::~LoggerTask() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

LoggerTask* LoggerTask::Instance() {
  CreateSemaphore();
  rtos::semTake(LoggerTaskSemaphore, rtos::WAIT_FOREVER);
  LoggerTask* instance = thisInstance;
  rtos::semGive(LoggerTaskSemaphore);
  if (instance == nullptr) {
    instance = new LoggerTask;  // takes the semaphore itself
    RTOS_ASSERT(instance != nullptr);
    instance->Release();
  }
  return instance;
}

void LoggerTask::Forget() {
  thisInstance = nullptr;
  LoggerTaskSemaphore = nullptr;
  exlogQueuesForget();
}

int LoggerTask::PrePeriodWork() {
  logManager_ = LogManager::Instance();
  logManager_->Initialize();
  return 0;
}

int LoggerTask::PeriodicWork() {
  Drain();
  return 0;
}

int LoggerTask::DrainIfStarted() {
  return logManager_ != nullptr ? Drain() : 0;
}

int LoggerTask::Drain() {
  rtos::semTake(drainMutex_, rtos::WAIT_FOREVER);
  LogManager* manager = logManager_ != nullptr ? logManager_ : LogManager::Instance();
  // A drain by another task (the stop's, a reboot's) writes the logger's lines, named after the
  // logger: on a virtual clock that never moved they are the start's, first drained at the stop.
  LogManager::EchoFor(TaskId() != -1 && rtos::taskIdSelf() != TaskId() ? Name() : nullptr);
  char buffer[kBufferBytes];
  int length = 0;
  while ((length = rtos::msgQReceive(eventQueue_, buffer, sizeof buffer, rtos::NO_WAIT)) != rtos::ERROR) {
    manager->WriteLog(buffer, static_cast<std::size_t>(length));
  }
  while ((length = rtos::msgQReceive(debugQueue_, buffer, sizeof buffer, rtos::NO_WAIT)) != rtos::ERROR) {
    if (debugLogFilter.load() != 0) {
      manager->WriteDebugLog(buffer, static_cast<std::size_t>(length));
    }
  }
  LogManager::EchoFor(nullptr);
  rtos::semGive(drainMutex_);
  return 0;
}

int LoggerTask::StopLogging() {
  Rendezvous::Instance()->TaskWait(0, false);
  PeriodicWork();
  LogManager::Instance()->CloseLog();
  return 0;
}

}  // namespace rc
