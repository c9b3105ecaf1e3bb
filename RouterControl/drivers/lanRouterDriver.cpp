#include "RouterControl/drivers/lanRouterDriver.h"

#include <algorithm>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/driverCommands.h"
#include "RouterControl/drivers/remoteStatusReport.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/routerObserver.h"
#include "RouterControl/routing/switching/outboundHold.h"

namespace rc {

std::int32_t lanRefreshBypass = 0;
std::int32_t lanRefreshPathBypass = 0;
std::int32_t lanGetStatusDebug = 0;
std::int32_t lanPollDebug = 0;
std::int32_t resetConfirmDebug = 0;

LanRouterDriver* LanRouterDriver::thisInstance = nullptr;

namespace {

using PSS = Status::PhysicalStatusStruct;
using Int = LanRouterDriverInt;
constexpr std::uint16_t kNoEntry = 0xFFFF;

}  // namespace

LanRouterDriver* LanRouterDriver::Instance() {
  if (thisInstance == nullptr)
    new LanRouterDriver;
  return thisInstance;
}

LanRouterDriver::LanRouterDriver() {
  RTOS_ASSERT(thisInstance == (LanRouterDriver*)0);
  thisInstance = this;
  pathEntries = static_cast<std::uint16_t>(BoardConfig::Instance().GetPathDataImage()->GetNumberOfGroups());
  InitLanDrivers();
  RegisterOutputs();
}

LanRouterDriver::~LanRouterDriver() {
  if (thisInstance == this)
    thisInstance = nullptr;
}

bool LanRouterDriver::OwnLanLevel(std::uint16_t level) const {
  return description->GetMBoardNo(level) == ConfigData::GetMyEquivalentBoardNumber() &&
         description->RemoteLanDriver(level);
}

void LanRouterDriver::InitLanDrivers() {
  levelControls.assign(numberOfLevels, nullptr);
  marked.assign(numberOfLevels, false);
  for (std::uint16_t level = 0; level < numberOfLevels; ++level) {
    if (OwnLanLevel(level) && levelControls[level] == nullptr)
      levelControls[level] = LanRouterDriverInt::ForLetter(description->GetDriverType(level));
  }
}

void LanRouterDriver::RegisterOutputs() {
  for (std::uint16_t level = 0; level < numberOfLevels; ++level) {
    if (levelControls[level] != nullptr)
      (void)levelControls[level]->AddOutput({level, kNoEntry});
  }
}

void LanRouterDriver::DoSwitch(RCDataList& list) {
  std::lock_guard lock(mutex);
  list.lanWaitCount = 0;
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  bool markedAny = false;  // a take of this list went to a LAN router
  for (int i = 0; i < count; ++i) {
    RCData& entry = list.rcData[i];
    const std::uint16_t level = entry.GetLevel();
    LanRouterDriverInt* control = LevelControl(level);
    if (entry.GetResponse() != E_OK || control == nullptr)
      continue;
    PSS* physical = status->GetStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
    if (physical == nullptr) {
      // Not an output of this board's table: neither sent nor recorded.
      entry.SetResponse(E_INVALID);
      continue;
    }
    // A take the level's list refuses stays marked pending and unconfirmed in the table below.
    (void)control->AddTake({level, entry.GetPhysicalLevel(), entry.GetPhysicalInput(), entry.GetPhysicalOutput()});
    owed.Handed(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
    ++takesSent;
    marked[level] = true;
    markedAny = true;
    physical->status = WithBit(physical->status, Status::PATH, (entry.GetStatus() & Status::PATH) != 0);
    if (physical->input != static_cast<std::int16_t>(entry.GetPhysicalInput()) ||
        (physical->status & Status::TAKE) == 0) {
      physical->status |= Status::TAKE | Status::PENDING | Status::UNCONFIRM;
    }
    physical->input = static_cast<std::int16_t>(entry.GetPhysicalInput());
    physical->logicalInput = entry.GetInput();
    physical->virtualInput = entry.GetVirtualInput();
    physical->cpid = list.cpid;
    physical->response = 0;
    entry.SetResponseCpid(list.cpid);
    if (debug) {
      rtos::logMsg("LanRouterDriver::DoSwitch lvl %d out %d in %d\n", entry.GetPhysicalLevel(),
                   entry.GetPhysicalOutput(), entry.GetPhysicalInput());
    }
  }
  if (!markedAny)
    return;  // nothing to send
  const bool holding = OutboundHold::Holding();
  std::vector<std::size_t> levels;
  bool any = false;
  for (std::size_t level = 0; level < marked.size(); ++level) {
    if (marked[level]) {
      marked[level] = false;
      if (holding)
        levels.push_back(level);
      else
        (void)levelControls[level]->SendTakes();
      any = true;
    }
  }
  if (any)
    pathRefreshCountdown = kPathRefreshPolls;
  if (!levels.empty()) {
    // The takes leave once the list's takes are kept (see OutboundHold).
    OutboundHold::Send([this, levels] {
      std::lock_guard sending(mutex);
      for (const std::size_t level : levels) {
        if (level < levelControls.size() && levelControls[level] != nullptr)
          (void)levelControls[level]->SendTakes();
      }
    });
  }
}

bool LanRouterDriver::TranslateSecurity(LanRouterDriverInt::SecurityElement& element, DriverSwitchModes mode) const {
  switch (mode) {
    case LOCK:
      element.type = Int::LOCK;
      return false;
    case UNLOCK:
      element.type = Int::UNLOCK;
      return false;
    case PROTECT:
      element.type = Int::PROTECT;
      return false;
    case UNPROTECT:
      element.type = Int::UNPROTECT;
      return false;
    default:
      return true;
  }
}

void LanRouterDriver::DoSecurity(RouterSwitchList& switches, DriverSwitchModes mode) {
  auto& list = static_cast<RCDataList&>(switches);
  std::lock_guard lock(mutex);
  bool any = false;
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    const RCData& entry = list.rcData[i];
    const std::uint16_t level = entry.GetLevel();
    LanRouterDriverInt* control = LevelControl(level);
    if (entry.GetResponse() != E_OK || !description->RemoteLanDriver(level) || control == nullptr)
      continue;
    LanRouterDriverInt::SecurityElement element{level, entry.GetPhysicalLevel(), entry.GetPhysicalInput(),
                                                entry.GetPhysicalOutput()};
    if (TranslateSecurity(element, mode))
      continue;
    if (debug)
      rtos::logMsg("LanRouterDriver::DoSecurity lvl %d out %d type %d\n", level, element.physicalOutput, element.type);
    (void)control->AddSecurity(element);
    marked[level] = true;
    any = true;
  }
  for (std::size_t level = 0; level < marked.size(); ++level) {
    if (marked[level]) {
      marked[level] = false;
      (void)levelControls[level]->SendSecurity();
    }
  }
  if (any)
    pathRefreshCountdown = kPathRefreshPolls;
}

void LanRouterDriver::AnswerHead() {
  const RCDataList* head = AnswerWaitingList(&RCDataList::lanWaitCount, [this](const RCData& entry) {
    return entry.GetResponse() == E_OK && description->RemoteLanDriver(entry.GetLevel());
  });
  if (head != nullptr && lanGetStatusDebug != 0)
    rtos::logMsg("LanRouterDriver::GetStatus list %d waits %d\n", head->switchId, head->lanWaitCount);
}

bool LanRouterDriver::CheckForProtectLock(const LanRouterDriverInt::StatusElement& element, PSS& entry) {
  if ((element.flags & Int::NOT_CONFIRMED) != 0)
    return false;
  if ((element.flags & Int::PROTECTED) != 0) {
    if ((entry.status & (Status::PROT | Status::LOCK)) != 0)
      return false;
    entry.status |= Status::PROT | Status::CHANGED;
    entry.cpid = kRemoteCp;
    return true;
  }
  if ((element.flags & Int::LOCKED) != 0) {
    if ((entry.status & Status::LOCK) != 0)
      return false;
    entry.status |= Status::LOCK | Status::CHANGED;
    entry.cpid = kRemoteCp;
    return true;
  }
  for (const std::uint16_t bit : {Status::PROT, Status::LOCK}) {
    if ((entry.status & bit) != 0) {
      entry.status = static_cast<std::uint16_t>((entry.status & ~bit) | Status::CHANGED);
      return true;
    }
  }
  return false;
}

// A change the router reports goes out under the panel the table holds for the output: the
// router's own mark where the router switched, locked or protected it, the panel that switched
// it where the router only confirmed (or lost the confirmation of) that panel's take.
void LanRouterDriver::Report(const PSS& entry, std::uint16_t level, std::uint16_t output) {
  ReportRemoteStatus(entry, level, output, entry.cpid);
}

void LanRouterDriver::UpdateStatus(const LanRouterDriverInt::StatusList& list) {
  const int count = std::min<int>(list.count, LanRouterDriverInt::StatusList::kMaxElements);
  for (int i = 0; i < count; ++i) {
    const LanRouterDriverInt::StatusElement& element = list.element[i];
    std::uint16_t level = kNoEntry, output = kNoEntry;
    PSS* entry = ReportedEntry(element.physicalLevel, element.physicalOutput, level, output);
    if (entry == nullptr) {
      ++statusRefused;
      continue;
    }
    if (!description->RemoteLanDriver(level))
      continue;
    const bool confirmed = (element.flags & Int::NOT_CONFIRMED) == 0;
    if (owed.LaterRecordToCome(element.physicalLevel, element.physicalOutput) && confirmed &&
        (entry->input != static_cast<std::int16_t>(element.physicalInput) || (entry->status & Status::TAKE) == 0)) {
      // The answer to an earlier take of a burst: the table holds the later take, which the
      // board answered and its partner holds, and whose own answer is still to come.
      owed.PassedOver();
      continue;
    }
    bool changed = CheckForProtectLock(element, *entry);
    if (!confirmed && (entry->status & Status::TAKE) == 0)
      continue;
    entry->status = static_cast<std::uint16_t>((entry->status & ~Status::PENDING) | Status::CHANGED);
    bool reported = false;
    if (confirmed &&
        (entry->input != static_cast<std::int16_t>(element.physicalInput) || (entry->status & Status::TAKE) == 0)) {
      entry->status |= Status::TAKE;
      entry->input = static_cast<std::int16_t>(element.physicalInput);
      entry->logicalInput = inputs->FindDirectInput(level, inputs->GetLogicalInput(element.physicalInput, level));
      entry->cpid = kRemoteCp;
      Report(*entry, level, output);
      reported = true;
    }
    if (confirmAll) {
      changed |= ClearUnconfirmed(*entry);
    } else if (!confirmed != ((entry->status & Status::UNCONFIRM) != 0)) {
      entry->status = WithBit(entry->status, Status::UNCONFIRM, !confirmed);
      changed = true;
    }
    if (changed) {
      entry->status |= Status::CHANGED;
      if (!reported)
        Report(*entry, level, output);
    }
    if (debug) {
      rtos::logMsg("LanRouterDriver::UpdateStatus lvl %d out %d in %d flags 0x%x stat 0x%x\n", element.physicalLevel,
                   element.physicalOutput, element.physicalInput, element.flags, entry->status);
    }
  }
}

void LanRouterDriver::ResetConfirmStatus(std::uint16_t level) {
  if (level >= numberOfLevels || !description->RemoteLanDriver(level))
    return;
  const std::uint16_t count = description->GetNoOfOutp(level);
  const std::uint16_t physicalLevel = description->GetPhysLevel(level);
  if (count == 0 || count == kNoEntry || physicalLevel == kNoEntry)
    return;
  RouterObserver& observer = RouterObserver::Instance();
  bool first = true;
  for (std::uint16_t output = 0; output < count; ++output) {
    PSS* entry = status->GetStatus(physicalLevel, output);
    if (entry == nullptr || (entry->status & Status::TAKE) == 0 || (entry->status & Status::UNCONFIRM) != 0)
      continue;
    entry->status |= Status::CHANGED | Status::UNCONFIRM;
    if (resetConfirmDebug >= 2)
      rtos::logMsg("LanRouterDriver::ResetConfirmStatus lvl %d out %d\n", level, output);
    const std::uint16_t logicalOutput = outputs->GetLogicalOutput(output, level);
    if (logicalOutput == kNoEntry)
      continue;
    RCData record = RemoteStatusRecord(*entry, level, logicalOutput, entry->cpid);
    observer.RemoteStatusUpdate(record, first);
    first = false;
  }
  if (resetConfirmDebug != 0)
    rtos::logMsg("LanRouterDriver::ResetConfirmStatus lvl %d\n", level);
  observer.RemoteClose();
}

void LanRouterDriver::DoRefresh() {
  if (lanRefreshBypass != 0)
    return;
  std::lock_guard lock(mutex);
  if (--pollCountdown < 0) {
    if (FindNextValidRemoteLevel(pollLevel)) {
      if (LanRouterDriverInt* control = LevelControl(pollLevel))
        (void)control->SendPoll();
      if (lanPollDebug != 0)
        rtos::logMsg("LanRouterDriver::DoRefresh poll lvl %d\n", pollLevel);
      pollLevel = static_cast<std::uint16_t>((pollLevel + 1) % numberOfLevels);
    }
    pollCountdown = kPollPeriods;
    --pathRefreshCountdown;
  } else if (pathRefreshCountdown == 0) {
    pathRefreshCountdown = kPathRefreshPolls;
    if (pathEntries != 0)
      RefreshPaths();
  }
}

bool LanRouterDriver::FindNextValidRemoteLevel(std::uint16_t start) {
  if (numberOfLevels == 0)
    return false;
  std::uint16_t level = static_cast<std::uint16_t>(start % numberOfLevels);
  for (std::uint16_t step = 0; step < numberOfLevels; ++step) {
    if (OwnLanLevel(level)) {
      pollLevel = level;
      return true;
    }
    level = static_cast<std::uint16_t>((level + 1) % numberOfLevels);
  }
  return false;
}

bool LanRouterDriver::RefreshedLevel(std::uint16_t level) const {
  return levelControls[level] != nullptr && PathManager::Instance()->PathLevel(level);
}

bool LanRouterDriver::RefreshPaths() {
  if (lanRefreshPathBypass != 0)
    return false;
  std::vector<bool> marked(numberOfLevels, false);
  const RefreshScan::Pass pass = RefreshWalk(
      kRefreshPositions, kRefreshTakes, [this](std::uint16_t level) { return RefreshedLevel(level); },
      [&](std::uint16_t level, std::uint16_t output) {
        const std::uint16_t physicalLevel = description->GetPhysLevel(level);
        if (physicalLevel == kNoEntry)
          return RefreshScan::Step::Stop;
        const PSS* entry = status->GetStatus(physicalLevel, output);
        if (entry == nullptr || (entry->status & Status::TAKE) == 0 || (entry->status & Status::PATH) == 0)
          return RefreshScan::Step::Passed;
        (void)levelControls[level]->AddTake({level, physicalLevel, static_cast<std::uint16_t>(entry->input), output});
        owed.Handed(physicalLevel, output);
        ++refreshTakesSent;
        marked[level] = true;
        return RefreshScan::Step::Queued;
      });
  if (pass.stopped || pass.queued == 0)
    return false;
  for (std::uint16_t level = 0; level < numberOfLevels; ++level) {
    if (marked[level])
      (void)levelControls[level]->SendTakes();
  }
  return true;
}

int LanRouterDriver::Show() {
  rtos::shellPrintf("\n== LanRouterDriver ====================================");
  rtos::shellPrintf("\ntakes sent         %lu\nrefresh takes sent %lu\n", static_cast<unsigned long>(takesSent),
                    static_cast<unsigned long>(refreshTakesSent));
  rtos::shellPrintf("status refused     %lu\n", static_cast<unsigned long>(statusRefused));
  rtos::shellPrintf("earlier takes' answers passed over %lu\n", static_cast<unsigned long>(owed.PassedOverCount()));
  return 0;
}

void LanRouterDriver::CommandsAdd() {
  using Driver = LanRouterDriver;
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("lanRouterShow", "the LAN router driver's counters", &drivercommands::Show<&Driver::Instance>);
  shell.addFunction("lanRouterDebugOn", "trace the LAN router driver",
                    &drivercommands::SetTrace<&Driver::Instance, &Driver::LanDebugOn>);
  shell.addFunction("lanRouterDebugOff", "stop tracing the LAN router driver",
                    &drivercommands::SetTrace<&Driver::Instance, &Driver::LanDebugOff>);
  shell.addFunction(
      "lanRouterConfirmAll", "lanRouterConfirmAll on: LAN routers' takes count as confirmed (1) or not (0)",
      +[](int on) { return drivercommands::SwitchConfirmAll(*Driver::Instance(), on, "Lan Routers"); }, 1, "lanRouterConfirmAll on (1 confirmed, 0 not)");
  shell.addVariable("lanRefreshBypass", &lanRefreshBypass);
  shell.addVariable("lanRefreshPathBypass", &lanRefreshPathBypass);
  shell.addVariable("lanGetStatusDebug", &lanGetStatusDebug);
  shell.addVariable("lanPollDebug", &lanPollDebug);
  shell.addVariable("resetConfirmDebug", &resetConfirmDebug);
}

}  // namespace rc
