#include "RouterControl/routing/paths/pathManager.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/observers/logicalStatus.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc {

int appendDestLockBypass = 0;

namespace {
rtos::Mutex instanceMutex;
PathManager* thisInstance = nullptr;

constexpr std::uint16_t kTake = Status::TAKE;
constexpr std::uint16_t kPath = Status::PATH;

// The decimal number at `text`, ending at the first non-digit; false when there is none.
bool Number(const char* text, std::uint16_t& value) {
  if (*text < '0' || *text > '9')
    return false;
  unsigned n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    n = n * 10 + static_cast<unsigned>(*text - '0');
    if (n > 0xFFFF)
      return false;
  }
  value = static_cast<std::uint16_t>(n);
  return true;
}
}  // namespace

PathManager* PathManager::FirstInstance() {
  std::lock_guard lock(instanceMutex);
  if (thisInstance == nullptr) {
    thisInstance = new PathManager;
    made_.store(thisInstance, std::memory_order_release);
  }
  return thisInstance;
}

void PathManager::Forget() {
  std::lock_guard lock(instanceMutex);
  made_.store(nullptr, std::memory_order_release);
  delete thisInstance;
  thisInstance = nullptr;
}

PathManager::PathManager() {
  BoardConfig& config = BoardConfig::Instance();
  pathData = config.GetPathDataImage();
  inputImage = config.GetSwitcherInputImage();
  descriptionImage = config.GetSwitcherDescriptionImage();
  outputImage = config.GetSwitcherOutputImage();
  boardNumber = ConfigData::GetMyEquivalentBoardNumber();
  BuildPathIOTable();
  BuildPathLockTable();
  const auto levels = static_cast<std::uint16_t>(std::min<unsigned long>(descriptionImage->GetNoSystemLevels(), kNone));
  const auto inputs = static_cast<std::uint16_t>(std::min<unsigned long>(inputImage->GetLogicalInputCount(), kNone));
  tieLineLevels.assign(levels, false);
  for (std::uint16_t level = 0; level < levels; ++level) {
    for (std::uint16_t input = 0; input < inputs && !tieLineLevels[level]; ++input)
      tieLineLevels[level] = inputImage->TieLine(level, input);
  }
  tieLineLevelsCrc = inputImage->GetCurrentCrc();
  inputTieLines.assign(inputs, kNoTieLine);
  for (std::uint16_t input = 0; input < inputs; ++input) {
    char name[16] = {};
    inputImage->GetLogicalInputName(input, name);
    std::uint16_t g = 0, t = 0;
    if (TieLineOfName(name, g, t))
      inputTieLines[input] = static_cast<std::uint32_t>(g) << 16 | t;
  }
}

// Inline in PathAllocate and PathFree: asked of every output a take frees.
[[gnu::always_inline]] inline bool PathManager::NoTieLinesOn(std::uint16_t level) const {
  return level < tieLineLevels.size() && !tieLineLevels[level] && inputImage->GetCurrentCrc() == tieLineLevelsCrc;
}

void PathManager::BuildPathIOTable() {
  groupCount = static_cast<std::uint16_t>(pathData->GetNumberOfGroups());
  setWords = static_cast<std::uint16_t>(((outputImage->GetLogicalOutputCount() / 32) & 0x7FF) + 1);
  pathIO.assign(groupCount, {});
  for (std::uint16_t g = 0; g < groupCount; ++g) {
    const std::uint16_t count = pathData->GetGroupCount(g);
    pathIO[g].resize(count);
    for (std::uint16_t t = 0; t < count; ++t) {
      TieLineRecord& r = pathIO[g][t];
      r.destinationInput = static_cast<std::uint16_t>(pathData->GetStartingLogicalInput(g) + t);
      r.sourceOutput = static_cast<std::uint16_t>(pathData->GetStartingLogicalOutput(g) + t);
      r.currentInput = kNone;
      r.outputCount = 0;
      r.outputs.assign(setWords, 0);
    }
  }
}

void PathManager::ClearPathIO() {
  std::lock_guard lock(mutex);
  for (auto& group : pathIO) {
    for (TieLineRecord& r : group) {
      r.currentInput = kNone;
      r.outputCount = 0;
      std::fill(r.outputs.begin(), r.outputs.end(), 0);
    }
  }
}

PathManager::TieLineRecord* PathManager::Find(std::uint16_t group, std::uint16_t tieLine) {
  if (group >= groupCount || tieLine >= pathIO[group].size())
    return nullptr;
  return &pathIO[group][tieLine];
}

bool PathManager::OutputInSet(std::uint16_t group, std::uint16_t tieLine, std::uint16_t output) const {
  const TieLineRecord* r = Record(group, tieLine);
  return r != nullptr && output / 32u < setWords && (r->outputs[output / 32] & (1u << (output % 32))) != 0;
}

// An output beyond the set's width would be written past the set: refused and traced.
void PathManager::AddOutput(const PATH_IO_PARAMETERS& p) {
  std::lock_guard lock(mutex);
  TieLineRecord* r = Find(p.group, p.tieLine);
  if (r == nullptr)
    return;
  if (p.value / 32u >= setWords) {
    rtos::logMsg("PathManager: output %d is beyond the output set of group %d tie line %d\n", p.value, p.group,
                 p.tieLine);
    return;
  }
  std::uint32_t& word = r->outputs[p.value / 32];
  const std::uint32_t bit = 1u << (p.value % 32);
  if ((word & bit) == 0) {
    word |= bit;
    ++r->outputCount;
  }
}

void PathManager::DeleteOutput(const PATH_IO_PARAMETERS& p) {
  std::lock_guard lock(mutex);
  TieLineRecord* r = Find(p.group, p.tieLine);
  if (r == nullptr)
    return;
  if (p.value / 32u >= setWords) {
    rtos::logMsg("PathManager: output %d is beyond the output set of group %d tie line %d\n", p.value, p.group,
                 p.tieLine);
  } else {
    std::uint32_t& word = r->outputs[p.value / 32];
    const std::uint32_t bit = 1u << (p.value % 32);
    if (r->outputCount != 0 && (word & bit) != 0) {
      word &= ~bit;
      --r->outputCount;
    }
  }
  if (r->outputCount == 0)
    r->currentInput = kNone;
}

void PathManager::SetCurrentLogical(const PATH_IO_PARAMETERS& p) {
  std::lock_guard lock(mutex);
  if (TieLineRecord* r = Find(p.group, p.tieLine))
    r->currentInput = p.value;
}

bool PathManager::InputOnTie(std::uint16_t group, std::uint16_t input) const {
  if (group >= groupCount)
    return false;
  for (const TieLineRecord& r : pathIO[group]) {
    if (r.currentInput == input)
      return true;
  }
  return false;
}

bool PathManager::FreeTieLines(std::uint16_t group, std::uint16_t) const {
  if (group >= groupCount)
    return false;
  for (const TieLineRecord& r : pathIO[group]) {
    if (r.outputCount == 0)
      return true;
  }
  return false;
}

bool PathManager::PathLevel(std::uint16_t level) const {
  for (std::uint16_t g = 0; g < groupCount; ++g) {
    if (pathData->GetSourceLevel(g) == level || pathData->GetDestinationLevel(g) == level)
      return true;
  }
  return false;
}

bool PathManager::TieLineOfName(const char* name, std::uint16_t& group, std::uint16_t& tieLine) const {
  if (std::strncmp(name, "__G", 3) != 0 || std::strlen(name) < 7)
    return false;
  if (!Number(name + 3, group) || !Number(name + 6, tieLine))
    return false;
  return group < groupCount && tieLine < pathIO[group].size();
}

bool PathManager::TieLineOfInput(std::uint16_t input, std::uint16_t& group, std::uint16_t& tieLine) const {
  return TieLineOfInputInline(input, group, tieLine);
}

bool PathManager::TieLineOfInputName(std::uint16_t input, std::uint16_t& group, std::uint16_t& tieLine) const {
  char name[16] = {};
  inputImage->GetLogicalInputName(input, name);
  return TieLineOfName(name, group, tieLine);
}

bool PathManager::TieLineInputName(std::uint16_t level, std::uint16_t input, std::uint16_t& group,
                                   std::uint16_t& tieLine) const {
  return inputImage->TieLine(level, input) && TieLineOfInput(input, group, tieLine);
}

// The record starts empty: a status entry that does not exist leaves nothing of an earlier read.
int PathManager::ReadStatus(std::uint16_t level, std::uint16_t output, RCData& record, bool follow) const {
  record = RCData{};
  record.SetLevel(level);
  record.SetOutput(output);
  if (LocalLevel(level)) {
    LogicalStatus* status = StatusFactory::GetLogicalStatus();
    return status == nullptr ? -1 : status->GetLogicalOutputStatus(record, follow);
  }
  LegacyTaskInt* link = LegacyTaskInt::Instance();
  return link == nullptr ? -1 : link->GetLegacyStatus(record, follow);
}

bool PathManager::TieLineOutput(std::uint16_t output) const {
  if (output == kNone)
    return false;
  char name[16] = {};
  outputImage->GetLogicalOutputName(output, name);
  return std::strncmp(name, "__G", 3) == 0;
}

std::uint16_t PathManager::LogicalOutputs() const {
  return static_cast<std::uint16_t>(std::min<unsigned long>(outputImage->GetLogicalOutputCount(), kNone));
}

bool PathManager::HasRoom() const {
  return currentList != nullptr && currentList->listCount + 1 < RCDataList::kMaxEntries;
}

void PathManager::ListFull(std::source_location where) const {
  bsp::kx7000DiagDisplayPost(31);
  logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 31, {}, where);
}

RCData& PathManager::AppendEntry() {
  RCData& entry = currentList->rcData[currentList->listCount++];
  entry = RCData{};
  return entry;
}

// Physical output, input and level of an entry from its logical level, output and input.
void PathManager::FillPhysical(RCData& entry) const {
  entry.SetPhysicalOutput(outputImage->GetPhysicalOutput(entry.GetOutput(), entry.GetLevel()));
  entry.SetPhysicalInput(inputImage->GetPhysicalInput(entry.GetInput(), entry.GetLevel()));
  entry.SetPhysicalLevel(descriptionImage->GetPhysLevel(entry.GetLevel()));
}

void PathManager::BoundReached(const char* walk, std::uint16_t level, std::uint16_t output) {
  ++boundedWalks;
  rtos::logMsg("PathManager: %s from level %d output %d stopped after %d groups: the tie lines form a loop\n", walk,
               level, output, groupCount);
}

void PathManager::PathAllocate(RCDataList& list) {
  currentList = &list;
  const int n = list.listCount;
  std::lock_guard lock(mutex);
  if (debug)
    rtos::shellPrintf("\nPathManager::PathAllocate(1) listCount = %d", n);
  for (int i = 0; i < n; ++i) {
    RCData& entry = list.rcData[i];
    if (debug)
      rtos::shellPrintf("\nPathManager::PathAllocate(2)ll %d li %d lo %d r 0x%x s 0x%x", entry.GetLevel(),
                        entry.GetInput(), entry.GetOutput(), entry.GetResponse(), entry.GetStatus());
    if (entry.GetResponse() != E_OK)
      continue;
    const std::uint16_t level = entry.GetLevel();
    if (descriptionImage->GetDriverType(level) == 'd' && CheckForProtectDR(entry) == -1)
      continue;
    // The input's type is looked at once (a protect check above may have moved the input).
    const char type = inputImage->InputType(level, entry.GetInput());
    if (type == 'g') {  // a tie line (TieLine)
      entry.SetStatus(entry.GetStatus() | kPath);
      continue;
    }
    // The output's status is read once: a destination lock can be freed only where the
    // output carried a tie line's input, which PathFree has just seen. On a level with no tie
    // lines PathFree would return at once: it is not called.
    const bool carriedTieLine = (debug || !NoTieLinesOn(level)) && PathFree(level, entry.GetOutput());
    if (type == 'G') {  // a tie line's input (TieLineInput)
      if (!PathPossible(entry)) {
        if (debug)
          rtos::shellPrintf("\nPathManager::PathAllocate(3) not possibel ll %d li %d lo %d r = %x s = %x", level,
                            entry.GetInput(), entry.GetOutput(), entry.GetResponse(), entry.GetStatus());
        entry.SetResponse(E_PATH_FULL);
        ResetPath(level, entry.GetOutput());
      } else if (!InputOnTieLine(entry)) {
        entry.SetResponse(kDeferred);
        AppendTake(entry);
      }
    } else if (lockedGroups && carriedTieLine) {
      FreeSwDestLocks(entry);
    }
  }
}

bool PathManager::PathPossible(const RCData& take) const {
  const std::uint16_t input = take.GetInput();
  std::uint16_t group = take.GetPhysicalInput();
  for (int hop = 0; hop < kMaxGroupsOnPath; ++hop) {
    if (InputOnTie(group, input))
      return true;
    if (!FreeTieLines(group))
      return false;
    const std::uint16_t source = pathData->GetSourceLevel(group);
    if (!inputImage->TieLineInput(source, input))
      return true;
    group = inputImage->GetPhysicalInput(input, source);
  }
  return false;
}

bool PathManager::InputOnTieLine(RCData& take) {
  const std::uint16_t group = take.GetPhysicalInput();
  if (group >= groupCount)
    return false;
  for (std::uint16_t t = 0; t < pathIO[group].size(); ++t) {
    const TieLineRecord& r = pathIO[group][t];
    if (r.currentInput != take.GetInput())
      continue;
    if (debug)
      rtos::shellPrintf("\nPathManager::InputOnTieLine input %d is already on a tie line g %d c %d", take.GetInput(),
                        group, t);
    take.SetInput(r.destinationInput);
    take.SetPhysicalInput(inputImage->GetPhysicalInput(r.destinationInput, take.GetLevel()));
    take.SetStatus(take.GetStatus() | kPath);
    AddOutput({group, t, take.GetOutput()});
    if (lockedGroups) {
      InputOnTieLineSourceLocked(take, group, t);
      InputOnTieLineDestLocked(take, group, t);
    }
    return true;
  }
  return false;
}

void PathManager::AppendTake(RCData& take) {
  const std::uint16_t group = take.GetPhysicalInput();
  std::uint16_t t = 0;
  const std::uint16_t count = group < groupCount ? static_cast<std::uint16_t>(pathIO[group].size()) : 0;
  while (t < count && pathIO[group][t].outputCount != 0) ++t;
  if (t < count) {
    if (debug)
      rtos::shellPrintf("\nPathManager::AppendTake(2) Found free tie line %d", t);
    TieLineRecord& r = pathIO[group][t];
    const std::uint16_t source = take.GetInput();
    const std::uint16_t output = take.GetOutput();
    if (!HasRoom()) {
      // No source take can be appended: the tie line is left as it was, so no later take of the
      // source re-uses a tie line that never carried it.
      ListFull();
    } else {
      take.SetInput(r.destinationInput);
      take.SetPhysicalInput(inputImage->GetPhysicalInput(r.destinationInput, take.GetLevel()));
      take.SetStatus(take.GetStatus() | kPath);
      SetCurrentLogical({group, t, source});
      if (debug) {
        rtos::shellPrintf("\nPathManager::AppendTake(3) local take ll %d li %d lo %d lc %d s 0x%x", take.GetLevel(),
                          take.GetInput(), output, currentList->listCount, take.GetStatus());
        rtos::shellPrintf("\nPathManager::AppendTake(4) add out %d to g %d c %d", output, group, t);
      }
      AddOutput({group, t, output});

      const std::uint16_t sourceLevel = pathData->GetSourceLevel(group);
      RCData* added = &AppendEntry();
      SetAppended(*added, source, r.sourceOutput, sourceLevel, LocalLevel(sourceLevel) ? E_OK : E_NOT_FOR_ME,
                  kTake | kPath);
      if (debug)
        rtos::shellPrintf("\nPathManager::AppendTake(5) append take ll %d li %d lo %d r 0x%x lc %d s %x", sourceLevel,
                          source, r.sourceOutput, added->GetResponse(), currentList->listCount, added->GetStatus());
      if (lockedGroups)
        added = AppendSourceLocks(*added, group, t, output);
      AppendTakes(added, take);
      if (lockedGroups)
        AppendDestLocks(take, group, t, source);
      return;
    }
  }
  ResetPath(take.GetLevel(), take.GetOutput());
  take.SetResponse(E_PATH_FULL);
}

void PathManager::SetAppended(RCData& entry, std::uint16_t input, std::uint16_t output, std::uint16_t level,
                              std::uint16_t response, std::uint16_t status) const {
  entry.SetInput(input);
  entry.SetOutput(output);
  entry.SetLevel(level);
  entry.SetResponse(response);
  FillPhysical(entry);
  entry.SetResponseCpid(kAppendedCpid);
  entry.SetPassword(kAppendedPassword);
  entry.SetStatus(status);
}

void PathManager::AppendTakes(RCData* take, RCData& /*destinationTake*/) {
  std::uint16_t level = take->GetLevel();
  const std::uint16_t source = take->GetInput();
  if (debug)
    rtos::shellPrintf("\nPathManager::AppendTakes(1) src lev %d currentInput %d", level, source);
  for (int round = 0; round < kMaxGroupsOnPath - 1; ++round) {
    if (!inputImage->TieLineInput(level, source))
      return;
    const std::uint16_t group = inputImage->GetPhysicalInput(source, level);
    if (group >= groupCount)
      return;
    auto& lines = pathIO[group];
    std::uint16_t t = 0;
    while (t < lines.size() && lines[t].currentInput != source) ++t;
    if (t == lines.size()) {
      t = 0;
      while (t < lines.size() && lines[t].outputCount != 0) ++t;
      if (t == lines.size())
        return;
    }
    TieLineRecord& r = lines[t];
    if (debug)
      rtos::shellPrintf("\nPathManager::AppendTakes(2) currentInput %d g %d c %d", source, group, t);
    SetCurrentLogical({group, t, source});
    take->SetInput(r.destinationInput);
    take->SetPhysicalInput(inputImage->GetPhysicalInput(r.destinationInput, level));
    take->SetStatus(kTake | kPath);
    if (debug) {
      rtos::shellPrintf("\nPathManager::AppendTakes(2) local take l %d i %d pi %d o %d lc %d s %x", level,
                        take->GetInput(), take->GetPhysicalInput(), take->GetOutput(), currentList->listCount,
                        take->GetStatus());
      rtos::shellPrintf("\nPathManager::AppendTakes(3) add out %d to g %d c %d", take->GetOutput(), group, t);
    }
    AddOutput({group, t, take->GetOutput()});
    if (!HasRoom()) {
      ListFull();
      return;
    }
    const std::uint16_t movedOutput = take->GetOutput();
    level = pathData->GetSourceLevel(group);
    RCData* added = &AppendEntry();
    SetAppended(*added, source, r.sourceOutput, level, E_OK, kTake);
    if (debug)
      rtos::shellPrintf("\nPathManager::AppendTakes(4) Adding take l %d i %d o %d r 0x%x", level, source,
                        r.sourceOutput, added->GetResponse());
    if (lockedGroups)
      AppendSourceLocks(*added, group, t, movedOutput);
    take = added;
  }
}

bool PathManager::PathFree(std::uint16_t level, std::uint16_t output) {
  for (int hop = 0;; ++hop) {
    if (hop > groupCount) {
      BoundReached("PathFree", level, output);
      return true;
    }
    if (debug)
      rtos::shellPrintf("\nPathManager::PathFree(1) ll %d lo %d", level, output);
    if (!debug && NoTieLinesOn(level))
      return hop > 0;  // whatever the output carries, it is no tie line's input
    // The input the output carries with a take; on this board's levels read in place, without
    // a record (an output that carries none, or no tie line's input, is the rule).
    std::uint16_t input = kNone;
    bool taken = false;
    if (!debug && LocalLevel(level)) {
      LogicalStatus* status = StatusFactory::GetLogicalStatus();
      input = status != nullptr ? status->GetCarriedInput(level, output) : LogicalStatus::kNoInput;
      taken = input != LogicalStatus::kNoInput;
    } else {
      RCData record;  // made only here: this board's levels are read in place
      taken = ReadStatus(level, output, record) == 0 && (record.GetStatus() & kTake) != 0;
      input = record.GetInput();
    }
    if (!taken) {
      if (debug)
        rtos::shellPrintf("\nPathManager::PathFree(2) No take l %d o %d", level, output);
      return hop > 0;
    }
    if (debug)
      rtos::shellPrintf("\nPathManager::PathFree(3) current input %d", input);
    std::uint16_t g, t;
    // TieLineInputName, its first look in place: the input an output carries is nearly never a
    // tie line's.
    if (!inputImage->TieLine(level, input) || !TieLineOfInput(input, g, t)) {
      if (debug)
        rtos::shellPrintf("\nPathManager::PathFree(4) in %d was not a tieline", input);
      return hop > 0;
    }
    if (debug) {
      rtos::shellPrintf("\nPathManager::PathFree(5) input %d is a tieline", input);
      rtos::shellPrintf("\nPathManager::PathFree(6) freeing i %d on gp %d tl %d o = %d", input, g, t, output);
    }
    DeleteOutput({g, t, output});
    if (lockedGroups) {
      FreeSourceLocks(g, t, output);
      FreeDestinationLocks(g, t, output);
    }
    if (pathIO[g][t].outputCount != 0)
      return true;
    level = pathData->GetSourceLevel(g);
    output = pathIO[g][t].sourceOutput;
  }
}

void PathManager::ResetPath(std::uint16_t level, std::uint16_t output) {
  LogicalStatus* status = StatusFactory::GetLogicalStatus();
  if (status == nullptr)
    return;
  RCData record;
  for (int hop = 0;; ++hop) {
    if (hop > groupCount) {
      BoundReached("ResetPath", level, output);
      return;
    }
    if (debug)
      rtos::shellPrintf("\nPathManager::ResetPath(1) l %d o %d)\n", level, output);
    record = RCData{};
    record.SetLevel(level);
    record.SetOutput(output);
    if (status->GetLogicalOutputStatus(record, false) != 0 || (record.GetStatus() & kTake) == 0)
      return;
    if (debug)
      rtos::shellPrintf("\nPathManager::ResetPath(2) current input %d", record.GetInput());
    std::uint16_t g, t;
    if (!TieLineInputName(level, record.GetInput(), g, t))
      return;
    if (debug) {
      rtos::shellPrintf("\nPathManager::ResetPath(3) input %d is a tieline", record.GetInput());
      rtos::shellPrintf("\nPathManager::ResetPath(4) input %d is on gp %d tl %d", record.GetInput(), g, t);
    }
    AddOutput({g, t, output});
    if (lockedGroups) {
      RCData update;
      update.SetInput(pathIO[g][t].currentInput);
      update.SetOutput(output);
      UpdateLockedGroups(update, g, t);
    }
    level = pathData->GetSourceLevel(g);
    output = pathIO[g][t].sourceOutput;
  }
}

int PathManager::CheckForProtectDR(RCData& take) {
  if (!inputImage->TieLineInput(take.GetLevel(), take.GetInput()))
    return 0;
  const int answer = InputOnTieLine(take) ? CheckForProtectLock(&take) : CheckForProtectLockUpStream(&take);
  return answer == -1 ? -1 : 0;
}

// Locked groups ---------------------------------------------------------------------------

void PathManager::BuildPathLockTable() {
  pathLock.assign(groupCount, LockEntry{});
  std::int32_t counter = 0;
  for (std::uint16_t i = 0; i < groupCount; ++i) {
    if (pathLock[i].lockType != NOT_LOCKED)
      continue;
    const auto search = [&](std::int32_t type, auto level, auto start) {
      bool found = false;
      for (std::uint16_t j = static_cast<std::uint16_t>(i + 1); j < groupCount; ++j) {
        if ((pathData->*level)(j) == (pathData->*level)(i) && (pathData->*start)(j) == (pathData->*start)(i) &&
            pathData->GetGroupCount(j) == pathData->GetGroupCount(i)) {
          pathLock[j] = {type, counter};
          found = true;
        }
      }
      if (found) {
        pathLock[i] = {type, counter};
        ++counter;
      }
    };
    search(SOURCE_LOCKED, &PathDataImage::GetDestinationLevel, &PathDataImage::GetStartingPhysicalInput);
    if (pathLock[i].lockType == NOT_LOCKED)
      search(DEST_LOCKED, &PathDataImage::GetSourceLevel, &PathDataImage::GetStartingPhysicalOutput);
  }
  lockedGroups = counter != 0;
}

bool PathManager::SameSet(std::uint16_t group, std::uint16_t other, std::int32_t type) const {
  return other != group && pathLock[other].lockType == type && pathLock[other].lockSet == pathLock[group].lockSet;
}

void PathManager::UpdateLockedGroups(const RCData& record, std::uint16_t g, std::uint16_t t) {
  if (g >= groupCount || pathLock[g].lockType == NOT_LOCKED)
    return;
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    if (pathLock[j].lockSet != pathLock[g].lockSet)
      continue;
    if (pathIODebug == 2) {
      if (pathLock[g].lockType == SOURCE_LOCKED)
        rtos::shellPrintf("\nUpdateLockedGroups(0),source lock add out %d", record.GetOutput());
      else
        rtos::shellPrintf("\nUpdateLockeGroups(1),dest lock add out %d", record.GetOutput());
    }
    SetCurrentLogical({j, t, record.GetInput()});
    AddOutput({j, t, record.GetOutput()});
  }
}

void PathManager::InputOnTieLineSourceLocked(const RCData& take, std::uint16_t g, std::uint16_t t) {
  if (debug)
    rtos::shellPrintf("\nPathManager::InputOnTieLineSourceLocked(0)");
  if (pathLock[g].lockType != SOURCE_LOCKED)
    return;
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    if (SameSet(g, j, SOURCE_LOCKED))
      AddOutput({j, t, take.GetOutput()});
  }
}

void PathManager::InputOnTieLineDestLocked(const RCData& take, std::uint16_t g, std::uint16_t t) {
  if (debug)
    rtos::shellPrintf("\nPathManager::InputOnTieLineDestLocked(0)");
  if (pathLock[g].lockType != DEST_LOCKED)
    return;
  const std::uint16_t out = take.GetOutput();
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    if (!SameSet(g, j, DEST_LOCKED))
      continue;
    if (!HasRoom()) {
      ListFull();
      return;
    }
    const std::uint16_t level = pathData->GetDestinationLevel(j);
    if (debug)
      rtos::shellPrintf("\nPathManager::InputOnTieLineDestLocked(1) added l %d i %d o %d g %d c %d", level,
                        take.GetInput(), out, j, t);
    RCData* companion = nullptr;
    for (int k = currentList->listCount - 1; k >= 0 && companion == nullptr; --k) {
      RCData& e = currentList->rcData[k];
      if (e.GetLevel() == level && e.GetOutput() == out)
        companion = &e;
    }
    if (companion == nullptr)
      companion = &AppendEntry();
    const TieLineRecord* r = Record(j, t);
    SetAppended(*companion, r != nullptr ? r->destinationInput : kNone, out, level, E_OK, kTake | kPath);
    if (debug)
      rtos::shellPrintf("\nPathManager::InputOnTieLineDestLocked(2) pi %d po %d pl %d g %d t %d",
                        companion->GetPhysicalInput(), companion->GetPhysicalOutput(), companion->GetPhysicalLevel(),
                        j, t);
    AddOutput({j, t, out});
  }
}

RCData* PathManager::AppendSourceLocks(RCData& take, std::uint16_t g, std::uint16_t t, std::uint16_t output) {
  RCData* last = &take;
  if (debug)
    rtos::shellPrintf("\nPathManager::AppendSourceLocks(0) gr %d tl %d", g, t);
  if (pathLock[g].lockType != SOURCE_LOCKED)
    return last;
  const std::uint16_t source = take.GetInput();
  if (debug)
    rtos::shellPrintf("\nPathManager::AppendSourceLocks(1) i = %d p = %d lk = %d", source, take.GetPhysicalInput(),
                      pathLock[g].lockSet);
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    if (!SameSet(g, j, SOURCE_LOCKED))
      continue;
    const TieLineRecord* r = Record(j, t);
    if (r == nullptr)
      continue;
    if (!HasRoom()) {
      ListFull();
      return last;
    }
    RCData& added = AppendEntry();
    SetAppended(added, source, r->sourceOutput, pathData->GetSourceLevel(j), E_OK, kTake | kPath);
    if (debug) {
      rtos::shellPrintf("\nPathManager::AppendSourceLocks(2) Added i %d o %d l %d g %d t %d", source,
                        r->sourceOutput, added.GetLevel(), j, t);
      rtos::shellPrintf("\nPathManager::AppendSourceLocks(3) Added pi %d po %d pl %d g %d t %d",
                        added.GetPhysicalInput(), added.GetPhysicalOutput(), added.GetPhysicalLevel(), j, t);
    }
    SetCurrentLogical({j, t, source});
    AddOutput({j, t, output});
    last = &added;
  }
  return last;
}

void PathManager::AppendDestLocks(const RCData& take, std::uint16_t g, std::uint16_t t, std::uint16_t source) {
  if (debug)
    rtos::shellPrintf("\nPathManager::AppendDestLocks(1) gr %d tl %d", g, t);
  if (appendDestLockBypass != 0 || pathLock[g].lockType != DEST_LOCKED)
    return;
  const std::uint16_t out = take.GetOutput();
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    if (!SameSet(g, j, DEST_LOCKED))
      continue;
    if (!HasRoom()) {
      ListFull();
      return;
    }
    const std::uint16_t level = pathData->GetDestinationLevel(j);
    RCData* companion = nullptr;
    for (int k = 0; k < currentList->listCount && companion == nullptr; ++k) {
      RCData& e = currentList->rcData[k];
      if (e.GetLevel() == level && e.GetOutput() == out)
        companion = &e;
    }
    if (companion == nullptr)
      companion = &AppendEntry();
    const TieLineRecord* r = Record(j, t);
    SetAppended(*companion, r != nullptr ? r->destinationInput : kNone, out, level, kDeferred, kTake | kPath);
    if (debug) {
      rtos::shellPrintf("\nPathManager::AppendDestLocks(2) Added i %d o%d l%d g %d t %d", companion->GetInput(), out,
                        level, j, t);
      rtos::shellPrintf("\nPathManager::AppendDestLocks(3) Added pi %d po %d pl %d g %d t %d",
                        companion->GetPhysicalInput(), companion->GetPhysicalOutput(), companion->GetPhysicalLevel(),
                        j, t);
    }
    SetCurrentLogical({j, t, source});
    AddOutput({j, t, out});
  }
}

void PathManager::FreeSourceLocks(std::uint16_t g, std::uint16_t t, std::uint16_t output) {
  if (debug)
    rtos::shellPrintf("\nPathManager::FreeSourceLocks(0) g %d c %d o %d", g, t, output);
  if (g >= groupCount || pathLock[g].lockType != SOURCE_LOCKED)
    return;
  if (debug)
    rtos::shellPrintf("\nPathManager::FreeSourceLocks(1) found source locked g %d c %d o %d", g, t, output);
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    if (SameSet(g, j, SOURCE_LOCKED))
      DeleteOutput({j, t, output});
  }
}

void PathManager::FreeDestinationLocks(std::uint16_t g, std::uint16_t t, std::uint16_t output) {
  if (debug)
    rtos::shellPrintf("\nPathManager::FreeDestinationLocks(0) g %d c %d o %d", g, t, output);
  if (g >= groupCount || pathLock[g].lockType != DEST_LOCKED)
    return;
  if (debug)
    rtos::shellPrintf("\nPathManager::FreeDestinationLocks(1) found source locked g %d", g);
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    if (SameSet(g, j, DEST_LOCKED))
      DeleteOutput({j, t, output});
  }
}

// The companion takes get the take's panel and its password.
void PathManager::FreeSwDestLocks(const RCData& take) {
  if (debug)
    rtos::shellPrintf("\nPathManager::FreeDestLocks(0)ls = %p", static_cast<const void*>(&take));
  RCData record;
  if (ReadStatus(take.GetLevel(), take.GetOutput(), record) != 0 || (record.GetStatus() & kTake) == 0)
    return;
  std::uint16_t g, t;
  if (!TieLineInputName(take.GetLevel(), record.GetInput(), g, t) || pathLock[g].lockType != DEST_LOCKED)
    return;
  if (debug)
    rtos::shellPrintf("\nPathManager::FreeDestLocks(1) g %d c %d", g, t);
  for (std::uint16_t j = 0; j < groupCount; ++j) {
    if (!SameSet(g, j, DEST_LOCKED))
      continue;
    if (!HasRoom()) {
      ListFull();
      return;
    }
    const std::uint16_t level = pathData->GetDestinationLevel(j);
    bool listed = false;
    for (int k = 0; k < currentList->listCount && !listed; ++k) {
      listed = currentList->rcData[k].GetLevel() == level && currentList->rcData[k].GetOutput() == take.GetOutput();
    }
    if (!listed) {
      RCData& added = AppendEntry();
      SetAppended(added, take.GetInput(), take.GetOutput(), level, E_OK, kTake);
      added.SetResponseCpid(take.GetResponseCpid());
      added.SetPassword(take.GetPassword());
    }
    DeleteOutput({j, t, take.GetOutput()});
  }
}

int PathManager::PathLockShow() const {
  rtos::shellPrintf("\nPath Lock Table ------------------------");
  rtos::shellPrintf("\nGroup  Parameter     LockCount");
  rtos::shellPrintf("\n----------------------------------------");
  if (lockedGroups) {
    for (std::uint16_t g = 0; g < groupCount; ++g) {
      if (pathLock[g].lockType == NOT_LOCKED)
        continue;
      rtos::shellPrintf("\n%02d     %s   lockCount = %d", g,
                        pathLock[g].lockType == SOURCE_LOCKED ? "Sour Locked" : "Dest Locked", pathLock[g].lockSet);
    }
  }
  rtos::shellPrintf("\n");
  return 0;
}

}  // namespace rc
