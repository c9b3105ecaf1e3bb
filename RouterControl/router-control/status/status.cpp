#include "RouterControl/router-control/status/status.h"

#include <algorithm>
#include <mutex>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/configData.h"
#include "RouterControl/config/images/routerControlImage.h"
#include "RouterControl/config/images/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcherInputImage.h"
#include "RouterControl/config/images/switcherOutputImage.h"
#include "RouterControl/core/log/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/router-control/paths/pathManager.h"
#include "RouterControl/router-control/status/persistentStatus.h"

namespace rc {

namespace {

std::mutex statusMutex;
std::atomic<Status*> theStatus{nullptr};
constexpr std::uint16_t kNone = 0xFFFF;

std::uint32_t StoryboardSchedule(Actor* actor) {
  Storyboard* storyboard = Storyboard::Current();
  return storyboard != nullptr ? storyboard->AddToSchedule(actor) : Schedule::ACTOR_REJECTED;
}

}  // namespace

std::atomic<Status::ScheduleFunction> Status::scheduler{nullptr};

void Status::SetScheduler(ScheduleFunction function) {
  scheduler = function;
}

std::uint32_t Status::ScheduleObserver(StatusObserver* observer) {
  ScheduleFunction function = scheduler.load();
  return function != nullptr ? function(observer) : StoryboardSchedule(observer);
}

Status::Status() {
  BoardConfig& config = BoardConfig::Instance();
  descriptionImage = config.GetSwitcherDescriptionImage();
  inputImage = config.GetSwitcherInputImage();
  outputImage = config.GetSwitcherOutputImage();
  cpSpecImage = config.GetSwitcherCpSpecImage();
  PersistentStatus::Instance()->Initialize(descriptionImage != nullptr ? descriptionImage->GetCurrentCrc() : 0,
                                           reinterpret_cast<void**>(physicalOutputStatus), MAX_LEVELS, kOutputs,
                                           sizeof(PhysicalStatusStruct));
}

Status::~Status() {
  PersistentStatus::Instance()->Release(reinterpret_cast<void**>(physicalOutputStatus), MAX_LEVELS);
}

int Status::Initialize() {
  return RouterControlBase::Initialize();
}

Status::PhysicalStatusStruct* Status::GetStatus(std::uint16_t physicalLevel, std::uint16_t physicalOutput) {
  if (!RangeIsValid(physicalLevel, physicalOutput))
    return nullptr;
  PhysicalStatusStruct* level = physicalOutputStatus[LevelTranslate(physicalLevel)];
  return level != nullptr ? &level[physicalOutput] : nullptr;
}

int Status::GetStatus(RouterStatus& record) {
  const PhysicalStatusStruct* entry = GetStatus(record.GetPhysicalLevel(), record.GetPhysicalOutput());
  if (entry == nullptr)
    return 0;
  auto& data = static_cast<RCData&>(record);
  data.SetPhysicalInput(static_cast<std::uint16_t>(entry->input));
  data.SetStatus(entry->status);
  data.SetResponseCpid(entry->cpid);
  data.SetResponse(entry->response);
  data.SetPassword(entry->password);
  data.SetVirtualInput(entry->virtualInput);
  data.SetInput(entry->logicalInput);
  return 0;
}

bool Status::OwnsLevel(std::uint16_t logicalLevel) const {
  return descriptionImage->GetMBoardNo(logicalLevel) == ConfigData::GetMyEquivalentBoardNumber();
}

int Status::SetLogicalOutputStatus(RCData& record) {
  const std::uint16_t level = record.GetLevel();
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  if (physicalLevel == kNone)
    return 0;
  const std::uint16_t physicalOutput = outputImage->GetPhysicalOutput(record.GetOutput(), level);
  if (physicalOutput == kNone)
    return 0;
  const std::uint16_t physicalInput = inputImage->GetPhysicalInput(record.GetInput(), level);
  if (physicalInput == kNone)
    return 0;
  if (!OwnsLevel(level))
    return 0;
  PhysicalStatusStruct* entry = GetStatus(physicalLevel, physicalOutput);
  if (entry == nullptr)
    return 0;
  if (!inputImage->TieLineInput(level, record.GetInput())) {
    entry->input = static_cast<std::int16_t>(physicalInput);
    entry->logicalInput = record.GetInput();
  }
  entry->status = record.GetStatus();
  entry->cpid = record.GetResponseCpid();
  entry->response = 0;
  return 0;
}

int Status::SetLogicalInputStatus(RCData& record) {
  PhysicalStatusStruct* entry = GetStatus(record.GetPhysicalLevel(), record.GetPhysicalOutput());
  if (entry != nullptr)
    entry->logicalInput = inputImage->FindDirectInput(record.GetLevel(), record.GetInput());
  return 0;
}

int Status::GetLogicalOutputStatus(RouterStatus& record, bool follow) {
  const std::uint16_t level = record.GetLevel();
  const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(level);
  const std::uint16_t physicalOutput =
      physicalLevel == kNone ? kNone : outputImage->GetPhysicalOutput(record.GetOutput(), level);
  if (physicalLevel == kNone || physicalOutput == kNone) {
    record.SetResponse(E_INVALID);
    return -1;
  }
  record.SetPhysicalLevel(physicalLevel);
  record.SetPhysicalOutput(physicalOutput);
  GetStatus(record);
  // Asked to follow tie lines: a tie line's input shows the source the tie line carries.
  if (follow && inputImage->TieLine(level, record.GetInput()))
    PathManager::Instance()->FindPathUpLink(static_cast<RCData&>(record));
  return 0;
}

int Status::Attach(StatusObserver* observer) {
  if (registeredObservers >= kMaxObservers) {
    bsp::kx7000DiagDisplayPost(26);
    logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 26, {kMaxObservers});
    return -1;
  }
  if (!observer->ObserveAll()) {
    RCDataList& watched = observer->OwnList();
    for (int i = 0; i < std::clamp(watched.listCount, 0, RCDataList::kMaxEntries); ++i) {
      RCData& record = watched.rcData[i];
      const std::uint16_t physicalLevel = descriptionImage->GetPhysLevel(record.GetLevel());
      record.SetPhysicalOutput(outputImage->GetPhysicalOutput(record.GetOutput(), record.GetLevel()));
      record.SetPhysicalLevel(physicalLevel);
    }
    specificObservers.push_back(observer);
  } else {
    allObservers.push_back(observer);
  }
  ++registeredObservers;
  return 0;
}

int Status::Detach(StatusObserver* observer) {
  auto& list = observer->ObserveAll() ? allObservers : specificObservers;
  auto found = std::find(list.begin(), list.end(), observer);
  if (found == list.end())
    return -1;
  list.erase(found);
  --registeredObservers;
  return 0;
}

void Status::ReportNotScheduled(StatusObserver* observer) {
  bsp::kx7000DiagDisplayPost(27);
  logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 27, {observer->GetName()});
}

int Status::ProcessAllNotify(RCDataList& list) {
  PersistentStatus::Instance()->SetDirty();
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  if (!allObservers.empty() && IsRefreshList(&list) && routerImage != nullptr) {
    for (int i = 0; i < count; ++i) {
      if ((list.rcData[i].GetStatus() & CHANGED) != 0)
        routerImage->TranslatePhysicalStatus(list.rcData[i]);
    }
  }
  for (StatusObserver* observer : allObservers) {
    if (observer->ObserveSpecific() && observer->RemoveFromWatch(list) != 0)
      continue;
    if (observer->AddToNotify(list) == 0) {
      list.IncrementObserverCount();
      list.switchStatus |= RCDataList::SW_NFA;
    } else if (observer->RequiredQoS() != Actor::ROUTINE) {
      ReportNotScheduled(observer);
    }
  }
  for (int i = 0; i < count; ++i) {
    PhysicalStatusStruct* entry = GetStatus(list.rcData[i].GetPhysicalLevel(), list.rcData[i].GetPhysicalOutput());
    if (entry != nullptr)
      entry->status &= static_cast<std::uint16_t>(~CHANGE_MARKS);
  }
  return 0;
}

int Status::Notify() {
  std::vector<StatusObserver*> scheduled;
  for (StatusObserver* observer : specificObservers) {
    RCDataList& watched = observer->OwnList();
    bool news = false;
    for (int i = 0; i < std::clamp(watched.listCount, 0, RCDataList::kMaxEntries); ++i) {
      RCData& record = watched.rcData[i];
      if (record.GetResponse() != E_OK)
        continue;
      const PhysicalStatusStruct* entry = GetStatus(record.GetPhysicalLevel(), record.GetPhysicalOutput());
      if (entry == nullptr)
        continue;
      if ((entry->status & CHANGE_MARKS) == 0) {
        record.SetStatus(0);
        continue;
      }
      record.SetPhysicalInput(static_cast<std::uint16_t>(entry->input));
      if (routerImage == nullptr || routerImage->TranslatePhysicalStatus(record) != 0)
        continue;
      record.SetResponseCpid(entry->cpid);
      record.SetStatus(entry->status);
      record.SetResponse(entry->response);
      news = true;
    }
    if (!news)
      continue;
    if ((ScheduleObserver(observer) & Schedule::ACTOR_REJECTED) != 0)
      return -1;
    scheduled.push_back(observer);
  }
  for (StatusObserver* observer : scheduled) {
    RCDataList& watched = observer->OwnList();
    for (int i = 0; i < std::clamp(watched.listCount, 0, RCDataList::kMaxEntries); ++i) {
      PhysicalStatusStruct* entry =
          GetStatus(watched.rcData[i].GetPhysicalLevel(), watched.rcData[i].GetPhysicalOutput());
      if (entry != nullptr)
        entry->status &= static_cast<std::uint16_t>(~CHANGE_MARKS);
    }
  }
  return 0;
}

int Status::AllNotify() {
  for (StatusObserver* observer : allObservers) {
    const bool waiting = observer->GetSwitchCount() > 0;
    const std::uint32_t result = ScheduleObserver(observer);
    if (waiting && (result & Schedule::ACTOR_REJECTED) != 0) {
      if (observer->RequiredQoS() != Actor::ROUTINE)
        ReportNotScheduled(observer);
      return -1;
    }
  }
  return 0;
}

Status* StatusFactory::GetStatus() {
  if (Status* status = theStatus.load(); status != nullptr)
    return status;
  std::lock_guard lock(statusMutex);
  if (theStatus == nullptr)
    theStatus = new Status;
  return theStatus;
}

LogicalStatus* StatusFactory::GetLogicalStatus() {
  return theStatus.load();
}

void StatusFactory::Forget() {
  std::lock_guard lock(statusMutex);
  delete theStatus.exchange(nullptr);
  RouterControlBase::Forget();
}

}  // namespace rc
