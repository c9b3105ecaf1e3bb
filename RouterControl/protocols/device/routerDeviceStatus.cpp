// The router device's status side: the status of one output and level (this board's own
// status table, or the legacy status of the other boards), unsolicited replies for watched
// outputs, the destination bitmaps and subscriptions, and the subscription updates of native
// panels.

#include <algorithm>
#include <cstring>

#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/protocols/device/deviceDebug.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t observerDebug = 0;
std::int32_t subscribeDebug = 0;
std::int32_t notifyDebug = 0;

using device::Debug;

namespace {
constexpr std::uint16_t kNoEntry = 0xFFFF;
constexpr std::uint16_t kStatusValid = 0x0001;
constexpr std::uint16_t kLocked = 0x0002;
constexpr std::uint16_t kProtected = 0x0004;
constexpr std::uint16_t kStatusUnconfirmed = 0x0080;
constexpr std::uint16_t kPathFullBit = 0x1000;
constexpr std::uint16_t kNoConnectionBit = 0x0010;
constexpr std::uint16_t kChanged = 0x2000;
constexpr std::uint16_t kLockChanged = 0x4000;
constexpr std::uint16_t kSecurityChanged = 0x8000;
constexpr std::uint16_t kNoConnection = 13;
constexpr std::uint16_t kPathFull = 25;
constexpr int kDeviceMaxLevel = 96;

std::uint16_t Confirmed(std::uint16_t status) {
  return (status & kStatusValid) != 0 && (status & kStatusUnconfirmed) == 0 ? 1 : 0;
}
}  // namespace

int RouterDevice::LookUp(RCData& record) {
  if (description->GetMBoardNo(record.GetLevel()) == equivalentBoard)
    return logicalStatus != nullptr ? logicalStatus->GetLogicalOutputStatus(record, true) : -1;
  return LegacyStatus::GetStatus(record, true);
}

bool RouterDevice::Watchable(std::uint16_t level, std::uint16_t output) const {
  return level < kDeviceMaxLevel && output != kNoEntry && switcherOutputs->GetPhysicalOutput(output, level) != kNoEntry;
}

int RouterDevice::AddStatusResponse(PT::RouterParameters& params, bool update) {
  const std::uint16_t level = io->GetLogicalLevelWO(params.level, params.destination);
  if (level == kNoEntry) {
    Debug("Bad level remote idx = %d", params.level);
    return -1;
  }
  const std::uint16_t output = io->GetLogicalOutput(params.destination);
  if (output == kNoEntry) {
    Debug("Bad destination remote idx = %d", params.destination);
    return -1;
  }
  RCData record;
  record.SetLevel(level);
  record.SetOutput(output);
  if (LookUp(record) != 0)
    Debug("Error Getting Logical STATUS", output);
  if (PathManager* paths = PathManager::Instance())
    paths->CheckConfirmStatus(record);
  PT::GenericDataType data;  // only its status record is used, so only that is cleared
  data.status = PT::RouterStatus{};
  PT::RouterStatus& reply = data.status;
  reply.matrix = params.matrix;
  reply.level = params.level;
  reply.destination = params.destination;
  reply.source = io->GetRemoteInputIndex(record.GetInput());
  reply.confirmed = Confirmed(record.GetStatus());
  reply.status = record.GetStatus();
  reply.holder = record.GetResponseCpid();
  if (currentCommand == PT::CHANGED_STATUS_REQUEST) {
    response->AddResponse(PT::CHANGED_STATUS_REQUEST, &data);
  } else if (!update) {
    response->AddResponse(PT::STATUS_REPLY, &data);
  } else {
    if (translator->AutoUpdate(PT::STATUS_LOCK_PROTECT_REQUEST)) {
      PT::RouterStatus copy = data.status;
      SendRouterStatusUpdate(copy, 0);
    }
    if (translator->AutoUpdate(PT::STATUS_REPLY))
      response->AddResponse(PT::STATUS_REPLY, &data);
  }
  return 0;
}

void RouterDevice::SendRouterStatusUpdate(PT::RouterStatus& reply, std::uint16_t responseCode) {
  reply.indicator = 0;
  if ((reply.status & kStatusValid) != 0)
    reply.indicator = 1;
  if ((reply.status & (kLocked | kProtected)) != 0) {
    reply.indicator = 2;
    io->GetCpName(reply.holder, reply.holderName);
    reply.holderName[8] = '\0';
  }
  if (responseCode == kPathFull) {
    reply.status |= kPathFullBit;
  } else {
    reply.status &= static_cast<std::uint16_t>(~kPathFullBit);
  }
  if (responseCode == kNoConnection) {
    reply.status |= kNoConnectionBit;
    reply.indicator = 1;
  } else {
    reply.status &= static_cast<std::uint16_t>(~kNoConnectionBit);
  }
  reply.status &= 0x179F;
  PT::GenericDataType data;  // only its status record is used, so only that is cleared
  data.status = PT::RouterStatus{};
  data.status = reply;
  response->AddResponse(PT::STATUS_LOCK_PROTECT_REQUEST, &data);
}

void RouterDevice::UpdateStatus(RouterStatus& status, std::uint16_t destinationIndex) {
  rtos::semTake(mutex, rtos::WAIT_FOREVER);
  std::uint16_t word = status.GetStatus();
  const std::uint16_t level = status.GetLevel();
  const std::uint16_t output = status.GetOutput();
  RCData record;
  record.SetLevel(level);
  record.SetOutput(output);
  PathManager* paths = PathManager::Instance();
  if (LookUp(record) != 0 || (paths != nullptr && paths->CheckConfirmStatus(record) != 0)) {
    rtos::semGive(mutex);
    return;
  }
  std::uint16_t responseCode = 0;
  if (status.GetResponse() == kPathFull || status.GetResponse() == kNoConnection) {
    word |= kChanged;
    responseCode = status.GetResponse();
  }
  bool sentLockProtect = false;
  auto build = [&](std::uint16_t levelIndex) {
    PT::GenericDataType data;  // only its status record is used, so only that is cleared
    data.status = PT::RouterStatus{};
    PT::RouterStatus& reply = data.status;
    reply.level = levelIndex;
    reply.source = responseCode == kNoConnection ? io->GetRemoteOutputIndexSearch(status.GetInput())
                                                 : io->GetRemoteInputIndex(record.GetInput());
    reply.destination = destinationIndex;
    reply.confirmed = Confirmed(record.GetStatus());
    reply.status = record.GetStatus();
    reply.holder = record.GetResponseCpid();
    return data;
  };
  if ((word & kChanged) != 0) {
    PT::GenericDataType data = build(io->GetRemoteLevelIndexWDI(level, destinationIndex));
    if (translator->AutoUpdate(PT::STATUS_REPLY))
      response->AddResponse(PT::STATUS_REPLY, &data);
    if (translator->AutoUpdate(PT::STATUS_LOCK_PROTECT_REQUEST)) {
      SendRouterStatusUpdate(data.status, responseCode);
      sentLockProtect = true;
    }
  }
  if ((word & kSecurityChanged) != 0) {
    const std::uint16_t levelIndex = io->GetRemoteLevelIndexWO(level, output);
    if (translator->AutoUpdate(PT::STATUS_LOCK_PROTECT_REQUEST) && !sentLockProtect) {
      PT::GenericDataType data = build(levelIndex);
      SendRouterStatusUpdate(data.status, responseCode);
    }
    PT::GenericDataType data;  // only its status record is used, so only that is cleared
    data.status = PT::RouterStatus{};
    data.status.level = levelIndex;
    data.status.source = io->GetRemoteInputIndex(status.GetInput());
    data.status.destination = destinationIndex;
    if (translator->AutoUpdate(PT::LOCKED_DEST_REQUEST) && (word & kLockChanged) != 0) {
      data.status.confirmed = (status.GetStatus() & kLocked) != 0 ? 1 : 0;
      response->AddResponse(PT::LOCKED_DEST_REQUEST, &data);
    }
    if (translator->AutoUpdate(PT::PROTECTED_DEST_REQUEST)) {
      data.status.confirmed = (status.GetStatus() & kProtected) != 0 ? 1 : 0;
      response->AddResponse(PT::PROTECTED_DEST_REQUEST, &data);
    }
  }
  SetDestChanged(destinationIndex);
  rtos::semGive(mutex);
}

void RouterDevice::CloseResponse() {
  rtos::semTake(mutex, rtos::WAIT_FOREVER);
  if (translator != nullptr && translator->Native())
    SubscribeNotify();
  response->Close();
  rtos::semGive(mutex);
}

// --- Bitmaps ---

void RouterDevice::SetDestChanged(std::uint16_t d) {
  const std::uint32_t word = d / 32u, bit = 1u << (d % 32u);
  if (word >= bitmapWords)
    return;
  bitmaps[CHANGED][word] |= bit;
  if ((bitmaps[SUBSCRIBED_INDEX][word] & bit) != 0)
    bitmaps[CHANGED_INDEX][word] |= bit;
  if ((bitmaps[SUBSCRIBED_NAME][word] & bit) != 0)
    bitmaps[CHANGED_NAME][word] |= bit;
}

void RouterDevice::ClrDestChanged(std::uint16_t d) {
  if (d / 32u < bitmapWords)
    bitmaps[CHANGED][d / 32u] &= ~(1u << (d % 32u));
}

bool RouterDevice::TstDestChanged(std::uint16_t d) const {
  return d / 32u < bitmapWords && (bitmaps[CHANGED][d / 32u] & (1u << (d % 32u))) != 0;
}

void RouterDevice::SetAllDestChanged() {
  for (std::uint16_t d = 0; d < logicalOutputs; ++d) SetDestChanged(d);
}

// --- Watching outputs ---

int RouterDevice::AddObserver(std::uint16_t level, std::uint16_t output, std::uint16_t destination) {
  return observer->AddOutput(level, output, localPanel, destination);
}

int RouterDevice::DeleteObserver(std::uint16_t level, std::uint16_t output) {
  return observer->DeleteOutput(level, output, localPanel);
}

int RouterDevice::RouterObserverDeleteAll() {
  return observer->DeleteAllOutputs(localPanel);
}

int RouterDevice::RouterObserverRequest() {
  PT::RouterParameters params{};
  if (RouterArguments(params, nullptr) != 0)
    return -1;
  // Registers one pair and answers its status; false when AddObserver fails.
  auto watch = [&](std::uint16_t levelIndex, std::uint16_t d, std::uint16_t level) {
    const std::uint16_t output = io->GetLogicalOutput(d);
    if (level == kNoEntry || output == kNoEntry || !Watchable(level, output)) {
      if (observerDebug != 0)
        rtos::logMsg("\nRouterObserverReguest(3) bad physical output ll %d lo %d", level, output);
      return true;
    }
    if (AddObserver(level, output, d) != 0)
      return false;
    PT::RouterParameters one = params;
    one.level = levelIndex;
    one.destination = d;
    AddStatusResponse(one, true);
    return true;
  };
  if (!wildLevel && !wildDestination)
    return watch(params.level, params.destination, io->GetLogicalLevelWO(params.level, params.destination)) ? 0 : -1;
  if (!wildLevel) {
    for (std::uint16_t d = 0; d < logicalOutputs; ++d) watch(params.level, d, io->GetLogicalLevel(params.level));
    return 0;
  }
  const std::uint16_t first = wildDestination ? 0 : params.destination;
  const std::uint16_t last = wildDestination ? logicalOutputs : static_cast<std::uint16_t>(params.destination + 1);
  for (std::uint16_t d = first; d < last; ++d) {
    const std::uint16_t levels = io->GetNoOfLogLevelsWO(d);
    if (!wildDestination && levels > switcherLevels) {
      Debug("\nBad nLevels %d", levels);
      return -1;
    }
    for (std::uint16_t i = 0; i < levels; ++i) watch(i, d, io->GetLogicalLevelWO(i, d));
  }
  return 0;
}

int RouterDevice::RouterObserverDelete() {
  PT::RouterParameters params{};
  if (RouterArguments(params, nullptr) != 0)
    return -1;
  if (wildLevel && wildDestination)
    return RouterObserverDeleteAll();
  int result = 0;
  if (!wildLevel && !wildDestination) {
    const std::uint16_t level = io->GetLogicalLevelWO(params.level, params.destination);
    const std::uint16_t output = io->GetLogicalOutput(params.destination);
    if (level == kNoEntry || output == kNoEntry)
      return -1;
    return DeleteObserver(level, output) != 0 ? -1 : 0;
  }
  if (wildDestination) {
    for (std::uint16_t d = 0; d < logicalOutputs; ++d) {
      const std::uint16_t output = io->GetLogicalOutput(d);
      const std::uint16_t level = io->GetLogicalLevelWO(params.level, d);
      if (output != kNoEntry && level != kNoEntry && DeleteObserver(level, output) != 0)
        result = -1;
    }
    return result;
  }
  const std::uint16_t output = io->GetLogicalOutput(params.destination);
  if (output == kNoEntry)
    return -1;
  const std::uint16_t levels = io->GetNoOfLogLevelsWO(params.destination);
  for (std::uint16_t i = 0; i < levels; ++i) {
    const std::uint16_t level = io->GetLogicalLevelWO(i, params.destination);
    if (level != kNoEntry && DeleteObserver(level, output) != 0)
      result = -1;
  }
  return result;
}

void RouterDevice::RegisterAllOutputs() {
  for (std::uint16_t d = 0; d < logicalOutputs; ++d) {
    const std::uint16_t output = io->GetLogicalOutput(d);
    if (output == kNoEntry)
      continue;
    const std::uint16_t levels = io->GetNoOfLogLevelsWO(d);
    for (std::uint16_t i = 0; i < levels; ++i) {
      const std::uint16_t level = io->GetLogicalLevelWO(i, d);
      if (level != kNoEntry && Watchable(level, output))
        AddObserver(level, output, d);
    }
  }
}

// --- Subscriptions ---

int RouterDevice::SubscribeByIndex(bool set) {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  std::uint16_t first = data.index.first, last = data.index.second;
  if (first == kNoEntry && last == kNoEntry) {
    first = 0;
    last = logicalOutputs == 0 ? 0 : static_cast<std::uint16_t>(logicalOutputs - 1);
    if (logicalOutputs == 0)
      return 0;
  } else if (last == kNoEntry) {
    last = first;
  }
  if (first >= logicalOutputs || last >= logicalOutputs)
    return 0;
  auto& bitmap = bitmaps[SUBSCRIBED_INDEX];
  for (std::uint32_t d = first; d <= last; ++d) {
    if (set) {
      bitmap[d / 32u] |= 1u << (d % 32u);
    } else {
      bitmap[d / 32u] &= ~(1u << (d % 32u));
    }
  }
  if (subscribeDebug != 0 && !set) {
    rtos::logMsg("\nRouterDevice::RouterUnSubscribeByIndex(0) dev # %d si 0x%x ei 0x%x", deviceNumber, first, last);
  }
  return 0;
}

int RouterDevice::RouterSubscribeByIndex() {
  return SubscribeByIndex(true);
}

int RouterDevice::RouterUnSubscribeByIndex() {
  return SubscribeByIndex(false);
}

int RouterDevice::SubscribeByName(bool set) {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  data.name.name[8] = '\0';
  auto& bitmap = bitmaps[SUBSCRIBED_NAME];
  if (set && data.name.name[0] == '\0') {
    for (std::uint32_t d = 0; d < logicalOutputs; ++d) bitmap[d / 32u] |= 1u << (d % 32u);
    return 0;
  }
  const std::uint16_t d = DestinationByName(data.name.name);
  if (subscribeDebug != 0)
    rtos::logMsg("\nSubscribeByName(1) name %s di %lu ", data.name.name, static_cast<unsigned long>(d));
  if (d == kNoEntry)
    return -1;
  if (set) {
    bitmap[d / 32u] |= 1u << (d % 32u);
  } else {
    bitmap[d / 32u] &= ~(1u << (d % 32u));
  }
  return 0;
}

int RouterDevice::RouterSubscribeByName() {
  return SubscribeByName(true);
}

int RouterDevice::RouterUnSubscribeByName() {
  return SubscribeByName(false);
}

void RouterDevice::SubscribeNotify() {
  Notify(false);
  Notify(true);
}

void RouterDevice::Notify(bool byName) {
  auto& pending = bitmaps[byName ? CHANGED_NAME : CHANGED_INDEX];
  std::uint16_t count = 0, highest = 0;
  for (std::uint32_t d = 0; d < logicalOutputs; ++d) {
    if ((pending[d / 32u] & (1u << (d % 32u))) != 0) {
      ++count;
      highest = static_cast<std::uint16_t>(d + 1);
    }
  }
  if (count == 0)
    return;
  PT::GenericDataType data{};
  PT::DestinationStatus& record = data.destinationStatus;
  for (std::uint16_t d = 0; d < highest; ++d) {
    if ((pending[d / 32u] & (1u << (d % 32u))) == 0)
      continue;
    pending[d / 32u] &= ~(1u << (d % 32u));
    record = PT::DestinationStatus{};
    record.destination = d;
    record.destinations = highest;
    record.changed = 1;
    record.changedCount = count;
    DestinationStatusRecord(record, d, -1, byName ? kUpdateByName : kUpdateByIndex);
    response->AddResponse(byName ? PT::STATUS_UPDATE_BY_NAME : PT::STATUS_UPDATE_BY_INDEX, &data);
  }
}

void RouterDevice::DestinationStatusRecord(PT::DestinationStatus& record, std::uint16_t d, std::int32_t levelSelector,
                                           const StatusForm& form) {
  for (auto& e : record.entry) e.source = kNoEntry;
  const std::uint16_t output = io->GetLogicalOutput(d);
  const std::uint16_t levels = std::min<std::uint16_t>(logicalLevels, PT::kStatusEntries);
  if (form.names && output != kNoEntry) {
    io->GetLogicalOutputName(output, record.name);
    record.name[8] = '\0';
  }
  if (form.panelLevels)
    record.levelMask = levels >= 32 ? 0xFFFFFFFFu : (1u << levels) - 1u;
  for (std::uint16_t l = 0; l < levels && output != kNoEntry; ++l) {
    if (levelSelector != -1 && levelSelector != l)
      continue;
    const std::uint16_t level = io->GetLogicalLevel(l);
    if (level == kNoEntry)
      continue;
    RCData status;
    status.SetLevel(level);
    status.SetOutput(output);
    if (LookUp(status) != 0)
      continue;
    const std::uint16_t word = status.GetStatus();
    if ((word & kStatusValid) == 0 || (!form.unconfirmed && (word & kStatusUnconfirmed) != 0))
      continue;
    const std::uint16_t source = io->GetRemoteInputIndex(status.GetInput());
    if (form.trace && notifyDebug != 0)
      rtos::logMsg("\nNotifyByIndex(1) di %lu st %x", static_cast<unsigned long>(d), word);
    PT::DestinationStatus::Entry* entry = nullptr;
    for (std::uint16_t e = 0; e < record.entries; ++e) {
      if (record.entry[e].source == source)
        entry = &record.entry[e];
    }
    const bool made = entry == nullptr;
    if (made) {
      if (record.entries >= PT::kStatusEntries)
        continue;
      entry = &record.entry[record.entries++];
      entry->status = word;
      entry->source = source;
      if (form.names) {
        io->GetLogicalInputName(status.GetInput(), entry->sourceName);
        entry->sourceName[8] = '\0';
      }
    }
    entry->levelMask |= 1u << l;
    const bool holder =
        form.holder == StatusForm::HOLDER_EACH_LEVEL || (form.holder == StatusForm::HOLDER_NEW_ENTRY && made);
    if (holder && (word & kProtected) != 0) {
      io->GetCpName(status.GetResponseCpid(), entry->panelName);
      entry->panelName[8] = '\0';
    }
  }
}

}  // namespace rc
