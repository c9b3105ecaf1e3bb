#include "RouterControl/routing/resolvers/dataRouterResolver.h"

#include <algorithm>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

int drDebug = 0;
int enforceDebug = 0;
int checkProtectDebug = 0;

DataRouterResolver::DataRouterResolver() {
  BoardConfig& config = BoardConfig::Instance();
  description = config.GetSwitcherDescriptionImage();
  inputs = config.GetSwitcherInputImage();
  outputs = config.GetSwitcherOutputImage();
  pathData = config.GetPathDataImage();
  pathsConfigured = pathData->GetNumberOfGroups() != 0;
  logicalStatus = StatusFactory::GetLogicalStatus();
  FindSafeInput();
}

bool DataRouterResolver::SetHasDataRouter() {
  BoardConfig& config = BoardConfig::Instance();
  SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  const auto levels = static_cast<std::uint16_t>(description->GetNoSystemLevels());
  for (std::uint16_t level = 0; level < levels; ++level) {
    if (description->GetMBoardNo(level) == ConfigData::GetMyEquivalentBoardNumber() &&
        description->GetDriverType(level) == 'd')
      return true;
  }
  return false;
}

void DataRouterResolver::FindSafeInput() {
  safeInput = inputs->GetQLSafeInput();
}

bool DataRouterResolver::ReadTake(std::uint16_t output, std::uint16_t level) {
  query = RCData{};
  query.SetOutput(output);
  query.SetLevel(level);
  return logicalStatus != nullptr && logicalStatus->GetLogicalOutputStatus(query, true) == 0 &&
         (query.GetStatus() & Status::TAKE) != 0;
}

void DataRouterResolver::ListFull(RCData& entry) {
  entry.SetResponse(E_FULL);
  currentList->ErrorResponse();
  bsp::kx7000DiagDisplayPost(31);
  logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 31);
}

int DataRouterResolver::GetMoreSwitches(RouterSwitchList& switches) {
  currentList = &static_cast<RCDataList&>(switches);
  const int count = std::min<int>(static_cast<std::uint16_t>(currentList->listCount), RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    RCData& entry = currentList->rcData[i];
    if (drDebug != 0)
      rtos::shellPrintf("\nDataRouterResolver::GetMoreSwitches(0) ll %d li %d lo %d r 0x%x", entry.GetLevel(),
                        entry.GetInput(), entry.GetOutput(), entry.GetResponse());
    if (entry.GetResponse() != E_OK || !DataRouterLevel(entry.GetLevel()))
      continue;
    // Room for all a take may append, or the take is refused whole: on an enforce level the
    // freed ports and the reverse switch, elsewhere the reverse switch.
    const int most = description->Enforce(entry.GetLevel()) ? (pathsConfigured ? kMostAppended : kMostAppended - 1) : 1;
    if (currentList->listCount + most > RCDataList::kMaxEntries) {
      ListFull(entry);
      continue;
    }
    currentEntry = &entry;
    ResolveDataRouterSwitch();
  }
  return 0;
}

void DataRouterResolver::ResolveDataRouterSwitch() {
  RCData& entry = *currentEntry;
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::ResolveDataRouterSwitch(0) ll %d li %d lo %d r 0x%x", entry.GetLevel(),
                      entry.GetInput(), entry.GetOutput(), entry.GetResponse());
  GetForRevStatus();
  if (CheckProtectLock() != 0)
    return;
  CheckForOffTime();
  if (SwitchSafeInput()) {
    if (!Advise())
      Enforce();
    return;
  }
  entry.SetStatus(entry.GetStatus() | Status::DR_REV);
  if (!ReverseIsValid())
    return;
  if (Advise())
    return;
  Enforce();
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::ResolveRouterSwitchData(1) nrli %d ---> nrlo %d nrpi %d nrpo %d",
                      newReverseInput, newReverseOutput, newReversePhysicalInput, newReversePhysicalOutput);
  AppendSwitch(requestLevel, newReverseInput, newReverseOutput, newReversePhysicalInput, newReversePhysicalOutput);
}

void DataRouterResolver::GetForRevStatus() {
  const RCData& entry = *currentEntry;
  requestOutput = entry.GetOutput();
  requestLevel = entry.GetLevel();
  requestInput = entry.GetInput();
  const std::uint16_t level = requestLevel;
  const std::uint16_t safePort = inputs->GetPhysicalInput(safeInput, level);
  currentForwardSource = currentReverseOutput = currentReverseSource = currentReversePort = kNone;
  if (ReadTake(requestOutput, level)) {
    currentForwardSource = query.GetInput();
    currentReversePort = inputs->GetPhysicalInput(currentForwardSource, level);
    currentReverseOutput = outputs->GetLogicalOutput(currentReversePort, level);
    if (drDebug > 1)
      rtos::shellPrintf("\nDataRouterResolver::GetForRevStatus(0) cfis = %d", currentForwardSource);
    if (currentReverseOutput != kNone && ReadTake(currentReverseOutput, level))
      currentReverseSource = query.GetInput();
    if (drDebug > 1)
      rtos::shellPrintf("\nDataRouterResolver::GetForRevStatus(1) crpo %d crlo %d cris %d", currentReversePort,
                        currentReverseOutput, currentReverseSource);
  }
  newReverseSource = oldForwardOutput = oldForwardPort = kNone;
  const std::uint16_t port = entry.GetPhysicalInput();
  newReverseOutput = outputs->GetLogicalOutput(port, level);
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::GetForRevStatus(2) nfpi %d nrlo %d spi %d", port, newReverseOutput,
                      safePort);
  if (newReverseOutput == kNone) {
    PhysicalFallback(port, safePort);
    return;
  }
  if (!ReadTake(newReverseOutput, level))
    return;
  newReverseSource = query.GetInput();
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::GetForRevStatus(3) nris %d sli %d", newReverseSource, safeInput);
  if (newReverseSource == safeInput)
    return;
  if (newReverseSource == kNone) {
    PhysicalFallback(port, safePort);
    return;
  }
  oldForwardPort = inputs->GetPhysicalInput(newReverseSource, level);
  oldForwardOutput = outputs->GetLogicalOutput(oldForwardPort, level);
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::GetForRevStatus(4) orpi %d oflo %d", oldForwardPort, oldForwardOutput);
}

// The new source's port has no logical output (or no known source): its old partner is read
// from the physical status table.
void DataRouterResolver::PhysicalFallback(std::uint16_t port, std::uint16_t safePort) {
  const RCData& entry = *currentEntry;
  const std::uint16_t physicalLevel = entry.GetPhysicalLevel();
  if (physicalLevel >= RouterControlBase::kLevelNumbers ||
      RouterControlBase::LevelTranslate(physicalLevel) == RouterControlBase::kNoLevel ||
      port >= description->GetNoOfOutp(requestLevel))
    return;
  const Status::PhysicalStatusStruct* held = status->GetStatus(physicalLevel, port);
  if (drDebug > 1 && held != nullptr)
    rtos::shellPrintf("\nDataRouterResolver::GetForRevStatus(5) pl %d po %d pi %d", physicalLevel, port, held->input);
  if (held == nullptr || (held->status & Status::TAKE) == 0 || static_cast<std::uint16_t>(held->input) == safePort)
    return;
  oldForwardPort = static_cast<std::uint16_t>(held->input);
  oldForwardOutput = outputs->GetLogicalOutput(oldForwardPort, requestLevel);
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::GetForRevStatus(6) s = %x pi %d ofpo = %d oflo %d", held->status, port,
                      oldForwardPort, oldForwardOutput);
}

int DataRouterResolver::CheckProtectLock() {
  RCData& entry = *currentEntry;
  if (!description->Enforce(requestLevel))
    return 0;
  if (checkProtectDebug != 0)
    rtos::shellPrintf("\nDataRouterResolver::CheckForProtectLock(0)");
  const auto refuse = [&](std::uint16_t owner, std::uint16_t response) {
    entry.SetResponseCpid(owner);
    entry.SetResponse(response);
    currentList->ErrorResponse();
    return -1;
  };
  std::uint16_t dl = kNone, dout = kNone;
  if (pathsConfigured && PathManager::Instance()->CheckPathForSafe(requestLevel, oldForwardOutput, dl, dout)) {
    RCData far;
    if (PathManager::Instance()->ReadStatus(dl, dout, far, true) == 0) {
      if (checkProtectDebug != 0)
        rtos::shellPrintf("\nDataRouterResolver::CheckForProtectLock(1) dl %d do %d s 0x%x", dl, dout,
                          far.GetStatus());
      const std::uint16_t bits = far.GetStatus();
      if ((bits & Status::TAKE) != 0 && (bits & Status::LOCK) != 0)
        return refuse(far.GetResponseCpid(), E_LOCKED);
      if ((bits & Status::PROT) != 0 && far.GetResponseCpid() != currentList->cpid)
        return refuse(far.GetResponseCpid(), E_PROTECTED);
    }
  }
  const std::uint16_t physicalLevel = entry.GetPhysicalLevel();
  const std::uint16_t outputsOnLevel = description->GetNoOfOutp(requestLevel);
  if (physicalLevel >= RouterControlBase::kLevelNumbers ||
      RouterControlBase::LevelTranslate(physicalLevel) == RouterControlBase::kNoLevel ||
      oldForwardPort >= outputsOnLevel)
    return 0;
  const Status::PhysicalStatusStruct* held = status->GetStatus(physicalLevel, oldForwardPort);
  if (checkProtectDebug != 0 && held != nullptr)
    rtos::shellPrintf("\nDataRouterResolver::CheckForProtectLock(2) ofpo %d s 0x%x cpid %d", oldForwardPort,
                      held->status, held->cpid);
  if (held == nullptr || (held->status & Status::TAKE) == 0)
    return 0;
  const bool locked = (held->status & Status::LOCK) != 0;
  if (!locked && ((held->status & Status::PROT) == 0 || held->cpid == currentList->cpid))
    return 0;
  if (checkProtectDebug != 0)
    rtos::shellPrintf("\nDataRouterResolver::CheckForProtectLock(3) %s by %d", locked ? "locked" : "protected",
                      held->cpid);
  // The old partner's port answers E_LOCKED for a protect too; the destination shows it.
  if (entry.GetPhysicalOutput() < outputsOnLevel) {
    if (Status::PhysicalStatusStruct* destination = status->GetStatus(physicalLevel, entry.GetPhysicalOutput())) {
      destination->response = E_LOCKED;
      if (checkProtectDebug != 0)
        rtos::shellPrintf("\nDataRouterResolver::CheckForProtectLock(4) pl %d ofpo %d", physicalLevel,
                          oldForwardPort);
    }
  }
  return refuse(held->cpid, E_LOCKED);
}

bool DataRouterResolver::CheckForOffTime() {
  RCData& entry = *currentEntry;
  offTime = DataRouterLevel(entry.GetLevel()) ? description->QlOffTime(entry.GetLevel()) : 0;
  if (offTime == 0 || currentForwardSource == safeInput)
    return false;
  requestInput = entry.GetInput();
  if (requestInput == safeInput)
    return false;
  // The output is disconnected now: the safe input in logical and physical terms.
  entry.SetInput(safeInput);
  entry.SetPhysicalInput(inputs->GetPhysicalInput(safeInput, entry.GetLevel()));
  RescheduleSwitch();
  return true;
}

void DataRouterResolver::RescheduleSwitch() {
  const std::uint32_t due = DeferredTake::NewTime(offTime);
  deferredActor = new LogicalSwitchActor(static_cast<unsigned long>(due), nullptr);
  RCDataList& later = *deferredActor->GetListPtr();
  later.deferredEvent = nullptr;
  later.cpid = currentList->cpid;
  later.password = currentList->password;
  later.listCount = 0;
  RCData& take = later.rcData[0];
  take = RCData{};
  take.SetMode(1);
  take.SetInput(requestInput);
  take.SetOutput(currentEntry->GetOutput());
  take.SetLevel(currentEntry->GetLevel());
  later.listCount = 1;
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::RescheduleSwitch(0) ll %d li %d lo %d due %08x", take.GetLevel(),
                      requestInput, take.GetOutput(), due);
  ScheduleActor();
}

// A refused actor is destroyed (its list answered as rejected): the take is lost and the
// output stays on the safe input.
void DataRouterResolver::ScheduleActor() {
  const std::uint32_t word = DeferredTake::FileActor(deferredActor);
  if (word != 0 && (word & Schedule::ACTOR_REJECTED) != 0)
    deferredActor = nullptr;
}

bool DataRouterResolver::SwitchSafeInput() const {
  return currentEntry->GetInput() == safeInput;
}

bool DataRouterResolver::ReverseIsValid() {
  const RCData& entry = *currentEntry;
  const std::uint16_t pi = entry.GetPhysicalInput(), po = entry.GetPhysicalOutput();
  if (pi == po || pi == kNone || po == kNone)
    return false;
  newReversePhysicalInput = po;
  newReversePhysicalOutput = pi;
  newReverseInput = inputs->GetLogicalInput(po, requestLevel);
  newReverseOutput = outputs->GetLogicalOutput(pi, requestLevel);
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::ReverseIsValid(0) nrli %d, nrlo %d nrpi %d nrpo %d", newReverseInput,
                      newReverseOutput, newReversePhysicalInput, newReversePhysicalOutput);
  return true;
}

bool DataRouterResolver::Advise() {
  if (!description->Advise(requestLevel) || newReverseSource == safeInput)
    return false;
  RCData& entry = *currentEntry;
  entry.SetInput(newReverseOutput);
  entry.SetResponse(E_NO_CONNECTION);
  currentList->ErrorResponse();
  return true;
}

void DataRouterResolver::Enforce() {
  if (!description->Enforce(requestLevel))
    return;
  const std::uint16_t level = requestLevel;
  const std::uint16_t safePort = inputs->GetPhysicalInput(safeInput, level);
  if (enforceDebug != 0)
    rtos::shellPrintf("\nDataRouterResolver::Enforce(0) crlo %d == newRevLogOutput %d", currentReverseOutput,
                      newReverseOutput);
  // The current source's port loses its reverse connection.
  if ((currentReverseOutput != kNone || currentReversePort != kNone) && currentReversePort != safePort) {
    if (enforceDebug != 0)
      rtos::shellPrintf("\nDataRouterResolver::Enforce(1) crlo %d crpo %d spi %d", currentReverseOutput,
                        currentReversePort, safePort);
    AppendSwitch(level, safeInput, currentReverseOutput, safePort, currentReversePort);
  }
  if ((oldForwardOutput == kNone && oldForwardPort == kNone) || oldForwardOutput == requestOutput) {
    if (enforceDebug != 0)
      rtos::shellPrintf("\nDataRouterResolver::Enforce(2) oflo %d ofpo %d lo %d", oldForwardOutput, oldForwardPort,
                        requestOutput);
    return;
  }
  // The new source's old partner is freed.
  if (!pathsConfigured) {
    if (enforceDebug != 0)
      rtos::shellPrintf("\nDataRouterResolver::Enforce(3) oflo %d ofpo %d", oldForwardOutput, oldForwardPort);
    AppendSwitch(level, safeInput, oldForwardOutput, safePort, oldForwardPort);
    return;
  }
  PathManager* paths = PathManager::Instance();
  std::uint16_t dl = kNone, dout = kNone;
  if (paths->CheckPathForSafe(level, oldForwardOutput, dl, dout)) {
    if (enforceDebug != 0)
      rtos::shellPrintf("\nDataRouterResolver::Enforce(4) dl %d do %d", dl, dout);
    RCData& far = Append(dl, safeInput, dout, PathManager::kAppendedCpid);
    far.SetPhysicalLevel(description->GetPhysLevel(dl));
    far.SetPhysicalOutput(outputs->GetPhysicalOutput(dout, dl));
    far.SetPhysicalInput(inputs->GetPhysicalInput(safeInput, dl));
  } else {
    if (enforceDebug != 0)
      rtos::shellPrintf("\nDataRouterResolver::Enforce(5) dl %d do %d", dl, dout);
    paths->PathFree(dl, dout);
  }
  if (oldForwardOutput != kNone) {
    if (enforceDebug != 0)
      rtos::shellPrintf("\nDataRouterResolver::Enforce(6) ll %d oflo %d", level, oldForwardOutput);
    paths->PathFree(level, oldForwardOutput);
    AppendSwitch(level, safeInput, oldForwardOutput, safePort, oldForwardPort);
  }
  if (enforceDebug != 0) {
    rtos::shellPrintf("\nDataRouterResolver::Enforce(7) lc %d", currentList->listCount);
    rtos::shellPrintf("\nDataRouterResolver::Enforce(8) ll %d dl %d oflo %d do %d", level, dl, oldForwardOutput, dout);
  }
}

void DataRouterResolver::AppendSwitch(std::uint16_t level, std::uint16_t input, std::uint16_t output,
                                      std::uint16_t physicalInput, std::uint16_t physicalOutput) {
  if (drDebug != 0)
    rtos::shellPrintf("\nDataRouterResolver::AppendSwitch() ll %d li %d lo %d pInput %d pOutput %d", level, input,
                      output, physicalInput, physicalOutput);
  RCData& entry = Append(level, input, output, currentList->cpid);
  entry.SetPhysicalLevel(description->GetPhysLevel(currentEntry->GetLevel()));
  entry.SetPhysicalOutput(physicalOutput);
  entry.SetPhysicalInput(physicalInput);
}

RCData& DataRouterResolver::Append(std::uint16_t level, std::uint16_t input, std::uint16_t output,
                                   std::uint16_t responseCpid) {
  RCData& entry = currentList->rcData[currentList->listCount++];
  entry = RCData{};
  entry.SetLevel(level);
  entry.SetInput(input);
  entry.SetOutput(output);
  entry.SetResponse(E_OK);
  entry.SetResponseCpid(responseCpid);
  return entry;
}

void DataRouterResolver::ResolveLock(RouterSwitchList& list) {
  ExtendToReversePorts(list, true);
}

void DataRouterResolver::ResolveUnLock(RouterSwitchList& list) {
  ExtendToReversePorts(list, false);
}

// Each locked (or unlocked) output on an enforce data-router level takes its reverse port with
// it: the output that carries the output's source port. The walk ends at the first output it
// cannot follow.
void DataRouterResolver::ExtendToReversePorts(RouterSwitchList& switches, bool lock) {
  const char* name = lock ? "ResolveLock" : "ResolveUnLock";
  currentList = &static_cast<RCDataList&>(switches);
  const int count = std::min<int>(static_cast<std::uint16_t>(currentList->listCount), RCDataList::kMaxEntries);
  if (drDebug > 1)
    rtos::shellPrintf("\nDataRouterResolver::%s(0) lc %d", name, count);
  for (int i = 0; i < count; ++i) {
    RCData& entry = currentList->rcData[i];
    const std::uint16_t level = entry.GetLevel();
    if (!DataRouterLevel(level) || !description->Enforce(level))
      continue;
    if (logicalStatus == nullptr)
      return;
    query = RCData{};
    query.SetOutput(entry.GetOutput());
    query.SetLevel(level);
    if (logicalStatus->GetLogicalOutputStatus(query, true) != 0 || query.GetInput() == safeInput)
      return;
    const std::uint16_t port = inputs->GetPhysicalInput(query.GetInput(), level);
    const std::uint16_t reverse = outputs->GetLogicalOutput(port, level);
    if (drDebug > 1)
      rtos::shellPrintf("\nDataRouterResolver::%s(1) ll %d li %d fpi %d rlo %d", name, level, query.GetInput(), port,
                        reverse);
    if (reverse == kNone)
      return;
    query = RCData{};
    query.SetOutput(reverse);
    query.SetLevel(level);
    if (logicalStatus->GetLogicalOutputStatus(query, true) != 0)
      return;
    if (drDebug > 1 && lock)
      rtos::shellPrintf("\nDataRouterResolver::%s(2) status %x", name, query.GetStatus());
    if ((query.GetStatus() & Status::TAKE) == 0)
      continue;
    if (currentList->listCount >= RCDataList::kMaxEntries) {
      ListFull(entry);
      continue;
    }
    Append(level, query.GetInput(), reverse, entry.GetResponseCpid());
  }
}

void DataRouterResolver::Show() {
  rtos::shellPrintf("\nData Router Resolver ---------------------");
  rtos::shellPrintf("\nSafe log input = %d", safeInput);
  rtos::shellPrintf("\n");
}

void dataRouterCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addVariable("drDebug", &drDebug);
  shell.addVariable("enforceDebug", &enforceDebug);
  shell.addVariable("checkProtectDebug", &checkProtectDebug);
}

}  // namespace rc
