#include "RouterControl/protocols/modular/modularTask.h"

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/modular/modularDevice.h"
#include "RouterControl/protocols/modular/modularFrame.h"
#include "RouterControl/protocols/modular/osdUMD.h"

namespace rc {

const RealtimeTask::TaskParameters ModularTask::taskParams = {"tModTask", 254, rtos::TASK_SHARES_CARRIER, 2048, 4000,
                                                              0};

namespace {
ModularTask* theModularTask = nullptr;
rtos::Mutex instanceMutex;
}  // namespace

ModularTask& ModularTask::Instance() {
  std::lock_guard lock(instanceMutex);
  if (theModularTask == nullptr)
    theModularTask = new ModularTask();
  return *theModularTask;
}

ModularTask* ModularTask::GetInstance() {
  std::lock_guard lock(instanceMutex);
  return theModularTask;
}

void ModularTask::Forget() {
  std::lock_guard lock(instanceMutex);
  theModularTask = nullptr;
}

ModularTask::ModularTask() : PeriodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

ModularTask::~ModularTask() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

void ModularTask::AddEsDevice(std::uint16_t address) {
  rtos::LockGuard lock(mutex_);
  if (es_.count + 1 < kEsSlots)
    es_.slot[es_.count++] = address;
}

void ModularTask::AddOsdDevice(std::uint16_t index) {
  rtos::LockGuard lock(mutex_);
  if (osd_.count + 1 < kOsdSlots)
    osd_.slot[osd_.count++] = index;
}

void ModularTask::ClearEsDevices() {
  rtos::LockGuard lock(mutex_);
  es_ = List{};
}

void ModularTask::ClearOsdDevices() {
  rtos::LockGuard lock(mutex_);
  osd_ = List{};
}

int ModularTask::EsCount() const {
  rtos::LockGuard lock(mutex_);
  return es_.count;
}

int ModularTask::OsdCount() const {
  rtos::LockGuard lock(mutex_);
  return osd_.count;
}

bool ModularTask::Next(List& list, std::uint16_t& entry) {
  if (list.count == 0)
    return false;
  if (list.position >= list.count)
    list.position = 0;
  entry = list.slot[list.position];
  if (++list.position >= list.count)
    list.position = 0;
  return true;
}

int ModularTask::PeriodicWork() {
  // Frames made since, or whose last send failed, are connected here, in this task only
  // (not at its start: the start-up releases the tasks one after the other).
  ModularFrame::Instance().ConnectPending();
  if (OsdUMD* osd = OsdUMD::GetInstance())
    osd->SendInitialCaptions();
  PollEsDevices();
  PollOsdDevices();
  return 0;
}

void ModularTask::PollEsDevices() {
  std::uint16_t address = 0;
  {
    rtos::LockGuard lock(mutex_);
    if (!Next(es_, address))
      return;
  }
  // The device whose device number equals the address (numbers count from 1 in the order of
  // creation), when there is one.
  ModularDevice::PollDevice(address);
}

void ModularTask::PollOsdDevices() {
  OsdUMD* osd = OsdUMD::GetInstance();
  std::uint16_t index = 0;
  if (osd == nullptr)
    return;
  {
    rtos::LockGuard lock(mutex_);
    if (!Next(osd_, index))
      return;
  }
  osd->PollOsd(index);
}

void ModularTask::Show() {
  rtos::LockGuard lock(mutex_);
  rtos::shellPrintf("\n------------------------ModularTask");
  rtos::shellPrintf("\nEs Device Index   ExDevice No   ");
  rtos::shellPrintf("\n---------------------------------");
  for (int i = 0; i < es_.count; ++i) rtos::shellPrintf("\n%d                 %d", i, es_.slot[i]);
  rtos::shellPrintf("\nOsd Device Index OsDevice No   ");
  rtos::shellPrintf("\n-------------------------------");
  for (int i = 0; i < osd_.count; ++i) rtos::shellPrintf("\n%d                 %d", i, osd_.slot[i]);
  rtos::shellPrintf("\n");
}

int mdTaskShow() {
  if (ModularTask* task = ModularTask::GetInstance())
    task->Show();
  return 0;
}

}  // namespace rc
