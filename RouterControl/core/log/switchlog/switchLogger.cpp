#include "RouterControl/core/log/switchlog/switchLogger.h"

namespace rc {

SwitchLogQueue& SwitchLogger::Queue() {
  static SwitchLogQueue* queue = new SwitchLogQueue(*SwitchLogManager::Instance());  // never destroyed
  return *queue;
}

SwitchLogger::SwitchLogger() : PeriodicTask(taskParams, SYSTEM_ENGAGED) { Release(); }

SwitchLogger::~SwitchLogger() { RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__); }

int SwitchLogger::DependInit() { return Queue().DependInit(); }

int SwitchLogger::PeriodicWork() { return Queue().PeriodicWork(); }

void SwitchLogger::LogStatus(const SwitchList& list) { Queue().LogStatus(list); }

int SwitchLogger::Show() { return Queue().Show(); }

}  // namespace rc
