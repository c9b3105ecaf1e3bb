#include "RouterControl/routing/resolvers/normalResolver.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/observers/logicalStatus.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc {

NormalResolver::NormalResolver() {
  BoardConfig& config = BoardConfig::Instance();
  description = config.GetSwitcherDescriptionImage();
  inputs = config.GetSwitcherInputImage();
  outputs = config.GetSwitcherOutputImage();
  safeInput = inputs->GetQLSafeInput();
  logicalStatus = StatusFactory::GetLogicalStatus();
  logicalOutputs = static_cast<std::uint16_t>(outputs->GetLogicalOutputCount());
  boardNumber = ConfigData::GetMyEquivalentBoardNumber();
  // The status table's carrier index of each enforce or advise level of this board is built
  // now, as the board engages, by a first question: the level's first take finds it made.
  if (logicalStatus != nullptr) {
    const auto levels = static_cast<std::uint16_t>(description->GetNoSystemLevels());
    for (std::uint16_t level = 0; level < levels; ++level) {
      std::uint16_t unused = 0;
      if ((description->Enforce(level) || description->Advise(level)) && description->GetDriverType(level) != 'd' &&
          description->GetMBoardNo(level) == boardNumber)
        (void)logicalStatus->FirstCarrier(level, safeInput, unused);
    }
  }
}

int NormalResolver::GetMoreSwitches(RouterSwitchList& list) {
  ReserveSwitches(list, 0);
  CheckEnforceAdvise(static_cast<RCDataList&>(list));
  return 0;
}

int NormalResolver::ResolvePhysicalSwitches(RouterSwitchList& list) {
  Reserve(list, 0, true);
  return 0;
}

inline void NormalResolver::CheckEnforceAdvise(RCDataList& list) {
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  listScope = true;
  levelsRead = 0;
  if (++generation == 0) {  // after 2^32 lists the stamps start again from a clean table
    for (FirstOutputs& read : firstOutputs) std::fill(read.stamp.begin(), read.stamp.end(), 0);
    generation = 1;
  }
  for (int i = 0; i < count; ++i) {
    RCData& entry = list.rcData[i];
    if (entry.GetResponse() != E_OK)
      continue;
    if (!CheckEnforce(list, entry))
      CheckAdvise(list, entry);
  }
  listScope = false;
}

[[gnu::always_inline]] inline bool NormalResolver::CheckEnforce(RCDataList& list, RCData& entry) {
  const std::uint16_t level = entry.GetLevel();
  if (!description->Enforce(level) || description->GetDriverType(level) == 'd')
    return false;
  if (entry.GetInput() == safeInput)
    return false;
  std::uint16_t old = 0;
  if (FindOldOutput(level, entry.GetInput(), old) != 0 || old == entry.GetOutput())
    return false;
  if (list.listCount + 1 >= RCDataList::kMaxEntries)
    return false;
  RCData& added = list.rcData[list.listCount];
  added.SetInput(safeInput);
  added.SetOutput(old);
  added.SetLevel(level);
  added.SetResponse(E_OK);
  added.SetPhysicalLevel(description->GetPhysLevel(level));
  added.SetPhysicalOutput(outputs->GetPhysicalOutput(old, level));
  added.SetPhysicalInput(inputs->GetPhysicalInput(safeInput, level));
  added.SetResponseCpid(list.cpid);
  ++list.listCount;
  return true;
}

[[gnu::always_inline]] inline bool NormalResolver::CheckAdvise(RCDataList& list, RCData& entry) {
  const std::uint16_t level = entry.GetLevel();
  if (!description->Advise(level) || description->GetDriverType(level) == 'd')
    return false;
  std::uint16_t old = 0;
  if (FindOldOutput(level, entry.GetInput(), old) != 0 || old == entry.GetOutput())
    return false;
  if (entry.GetInput() == safeInput)
    return false;
  entry.SetInput(old);
  entry.SetResponse(E_NO_CONNECTION);
  entry.SetResponseCpid(list.cpid);
  return true;
}

template <typename Visit>
void NormalResolver::ForEachOutput(std::uint16_t level, Visit visit) {
  const bool mine = description->GetMBoardNo(level) == boardNumber;
  LegacyTaskInt* legacy = LegacyTaskInt::Instance();
  for (std::uint16_t output = 0; output < logicalOutputs; ++output) {
    RCData scratch;
    scratch.SetLevel(level);
    scratch.SetOutput(output);
    int result = -1;
    if (mine) {
      result = logicalStatus->GetLogicalOutputStatus(scratch, false);
    } else if (legacy != nullptr) {
      result = legacy->GetLegacyStatus(scratch, false);
    }
    if (result == 0 && (scratch.GetStatus() & Status::TAKE) != 0 && visit(output, scratch.GetInput()))
      return;
  }
}

int NormalResolver::FindOldOutput(std::uint16_t level, std::uint16_t input, std::uint16_t& found) {
  // This board's level: the status table's carrier index answers at once.
  if (description->GetMBoardNo(level) == boardNumber)
    return logicalStatus != nullptr ? logicalStatus->FirstCarrier(level, input, found) : -1;
  if (!listScope) {
    int result = -1;
    ForEachOutput(level, [&](std::uint16_t output, std::uint16_t carried) {
      if (carried != input)
        return false;
      found = output;
      result = 0;
      return true;
    });
    return result;
  }
  FirstOutputs* read = nullptr;
  for (std::size_t k = 0; k < levelsRead && read == nullptr; ++k) {
    if (firstOutputs[k].level == level)
      read = &firstOutputs[k];
  }
  if (read == nullptr) {
    if (levelsRead == firstOutputs.size())
      firstOutputs.emplace_back();
    read = &firstOutputs[levelsRead++];
    read->level = level;
    // Sized to the set's inputs (a set loaded later may have more); an input the status
    // carries beyond them has no entry and is never asked for.
    const std::size_t size = inputs->GetLogicalInputCount();
    if (read->stamp.size() < size) {
      read->first.resize(size);
      read->stamp.resize(size, 0);
    }
    const std::uint32_t now = generation;
    auto note = [read, now](std::uint16_t output, std::uint16_t carried) {
      if (carried < read->stamp.size() && read->stamp[carried] != now) {
        read->stamp[carried] = now;
        read->first[carried] = output;
      }
      return false;
    };
    ForEachOutput(level, note);
  }
  if (input >= read->stamp.size() || read->stamp[input] != generation)
    return -1;
  found = read->first[input];
  return 0;
}

void NormalResolver::Show() {
  rtos::shellPrintf("\nNormal Resolver ---------------------\n");
}

}  // namespace rc
