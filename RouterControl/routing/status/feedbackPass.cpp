#include "RouterControl/routing/status/feedbackPass.h"

#include <algorithm>

#include "RouterControl/core/log/switchlog/switchLogger.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t bypassSerialRefresh = 0;
std::int32_t bypassLanRefresh = 0;
std::int32_t bypassOrvelRefresh = 0;

FeedbackPass::FeedbackPass(LogFunction function) : log(function != nullptr ? function : &SwitchLogger::LogStatus) {}

int FeedbackPass::DependInit() {
  orvel = DriverFactory::GetOrvelDriver();
  serial = orvel != nullptr ? DriverFactory::GetSerialDriver() : nullptr;
  lan = serial != nullptr ? DriverFactory::GetLanDriver() : nullptr;
  status = lan != nullptr ? StatusFactory::GetStatus() : nullptr;
  if (status == nullptr)
    return -1;
  notifyQueue = RouterControlBase::GetNotifyQueue();
  pendingQueue = RouterControlBase::GetPendingQueue();
  return 0;
}

int FeedbackPass::PrePeriodWork() {
  orvel->SetThroughputThreshold(kThroughputPerFrame);
  return 0;
}

SwitchList FeedbackPass::MakeSwitchList(const RCDataList& list) {
  SwitchList record;
  FillSwitchList(list, record);
  return record;
}

inline void FeedbackPass::FillSwitchList(const RCDataList& list, SwitchList& record) {
  record.submitted = {list.submitTime.seconds, list.submitTime.frame};
  record.executed = {list.executeTime.seconds, list.executeTime.frame};
  record.cpid = list.cpid;
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  // Sized once and each entry written whole: the record is the pass's own, filled every list.
  record.entries.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const RCData& e = list.rcData[i];
    record.entries[static_cast<std::size_t>(i)] = {e.GetResponse(), e.GetInput(), e.GetOutput(), e.GetLevel()};
  }
}

int FeedbackPass::PeriodicWork() {
  // The drivers write the status they read back into the table, and the notify marks it: under
  // the table's entries lock, taken before the drivers' and the observers' locks.
  rtos::LockGuard entries(Status::EntriesLock());
  if (bypassSerialRefresh == 0)
    serial->GetStatus();
  if (bypassLanRefresh == 0)
    lan->GetStatus();
  if (bypassOrvelRefresh == 0)
    orvel->GetStatus();

  bool notified = false;
  while (RCDataList* list = notifyQueue->Current()) {
    if ((list->switchStatus & RCDataList::SW_1RJ) == 0) {
      status->ProcessAllNotify(*list);
      list->switchStatus |= RCDataList::SW_NTF;
      notified = true;
    }
    list->Done(RCDataList::LIST_OK);
    notifyQueue->Next();
  }
  if (notified) {
    status->Notify();
    status->AllNotify();
  }

  while (RCDataList* list = pendingQueue->Current()) {
    if (!list->IsFree()) {
      list->Done(RCDataList::LIST_EXCEPTION);  // to the tail; the period ends here
      pendingQueue->Next();
      break;
    }
    if (!RouterControlBase::IsRefreshList(list) && !orvel->ThroughputIsOverThreshold()) {
      FillSwitchList(*list, logRecord);
      log(logRecord);
    }
    list->Done(RCDataList::LIST_OK);
    pendingQueue->Next();
  }
  return 0;
}

void feedbackCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addVariable("bypassSerialRefresh", &bypassSerialRefresh);
  shell.addVariable("bypassLanRefresh", &bypassLanRefresh);
  shell.addVariable("bypassOrvelRefresh", &bypassOrvelRefresh);
}

}  // namespace rc
