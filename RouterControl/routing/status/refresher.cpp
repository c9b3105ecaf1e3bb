#include "RouterControl/routing/status/refresher.h"

#include <algorithm>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/lists/routingAssert.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/routerDriver.h"

namespace rc {

namespace {
constexpr int kWatchdogUnitMs = 18;  // the board watchdog counts in units of 18 ms
constexpr std::uint16_t kNoEntry = 0xFFFF;
}  // namespace

const RealtimeTask::TaskParameters Refresher::taskParams = {"tRefresher", 0, rtos::TASK_SHARES_CARRIER, 4092, 200, 0};
Refresher* Refresher::thisInstance = nullptr;
bool Refresher::dontRefresh = false;
std::atomic<bool> Refresher::takeoverOwed{false};
std::atomic<bool> Refresher::emptyAtStart{false};

Refresher::Refresher() : PeriodicTask(taskParams, SYSTEM_ENGAGED) {
  ROUTING_ASSERT(thisInstance == nullptr);
  thisInstance = this;
  Release();
}

Refresher::~Refresher() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

Refresher::Position Refresher::LookUp(std::uint16_t index) const {
  Position p;
  p.physicalLevel = RouterControlBase::LevelUnTranslate(index);
  const std::uint16_t logical = description != nullptr ? description->GetLogicalLevel(p.physicalLevel) : kNoEntry;
  p.remoteDriver = logical == kNoEntry || description->RemoteDriver(logical);
  p.noOfOutputs = logical == kNoEntry ? 0 : description->GetNoOfOutp(logical);
  if (p.noOfOutputs == kNoEntry)
    p.noOfOutputs = 0;
  // Where Status::GetStatus finds the slot's entries: a level this board handles, outputs
  // below the table's width.
  if (!p.remoteDriver && status != nullptr && RouterControlBase::RangeIsValid(p.physicalLevel, 0)) {
    p.entries = status->GetTable()[RouterControlBase::LevelTranslate(p.physicalLevel)];
    if (p.entries != nullptr)
      p.readable = static_cast<std::uint16_t>(std::min<std::uint32_t>(p.noOfOutputs, RouterControlBase::kNumbers));
  }
  return p;
}

void Refresher::TakePosition(std::uint16_t index) {
  currentIndex = index;
  const Position p = positionsKept && index < positions.size() ? positions[index] : LookUp(index);
  physicalLevel = p.physicalLevel;
  remoteDriver = p.remoteDriver;
  noOfOutputs = p.noOfOutputs;
}

void Refresher::KeepPositions() {
  positions.resize(RouterControlBase::NumberOfLevels());
  mostOutputs = 0;
  for (std::size_t slot = 0; slot < positions.size(); ++slot) {
    positions[slot] = LookUp(static_cast<std::uint16_t>(slot));
    mostOutputs = std::max(mostOutputs, positions[slot].noOfOutputs);
  }
  positionsKept = true;
}

bool Refresher::TableHoldsATake() const {
  const auto levels = static_cast<std::uint16_t>(RouterControlBase::NumberOfLevels());
  for (std::uint16_t slot = 0; slot < levels; ++slot) {
    const Position p = LookUp(slot);
    for (std::uint16_t output = 0; output < p.readable; ++output) {
      if ((p.entries[output].status & Status::TAKE) != 0)
        return true;
    }
  }
  return false;
}

bool Refresher::PassOverWithoutTakes() {
  const std::uint32_t levels = static_cast<std::uint32_t>(positions.size());
  if (levels == 0 || mostOutputs == 0 || currentIndex >= levels || currentOutput >= mostOutputs)
    return false;  // the scan's own steps bring such a position back in range
  const std::uint32_t total = levels * mostOutputs;
  const std::uint32_t examined = std::min<std::uint32_t>(total, kMaxPositions);
  // The positions examined are the next `examined` from the current one, output by output: on
  // every slot they reach the outputs from the current one on, as many as the steps cover
  // (going round past the last output to output 0).
  const std::uint32_t outputs = std::min<std::uint32_t>(mostOutputs, (currentIndex + examined + levels - 1) / levels);
  const std::uint32_t first = currentOutput;
  const std::uint32_t end = first + outputs;  // beyond mostOutputs: the rest from output 0
  auto anyTake = [](const Position& p, std::uint32_t from, std::uint32_t to) {
    to = std::min<std::uint32_t>(to, p.readable);
    for (std::uint32_t output = from; output < to; ++output) {
      if ((p.entries[output].status & Status::TAKE) != 0)
        return true;
    }
    return false;
  };
  for (const Position& p : positions) {
    if (anyTake(p, first, std::min<std::uint32_t>(end, mostOutputs)) ||
        (end > mostOutputs && anyTake(p, 0, end - mostOutputs)))
      return false;
  }
  // None: the scan would have stepped through them all, back to where it began when they are
  // every position, else on to the position after the last.
  if (examined < total) {
    const std::uint32_t at = (first * levels + currentIndex + examined) % total;
    currentOutput = static_cast<std::uint16_t>(at / levels);
    currentIndex = static_cast<std::uint16_t>(at % levels);
  }
  return true;
}

int Refresher::DependInit() {
  status = StatusFactory::GetStatus();
  if (status == nullptr)
    return -1;
  routerImage = status->GetRouterImage();
  description = BoardConfig::Instance().GetSwitcherDescriptionImage();
  currentOutput = 0;
  TakePosition(0);
  startOutput = 0;
  startIndex = 0;
  switcher = new RouterSwitcher;
  serialDriver = DriverFactory::GetSerialDriver();
  lanDriver = DriverFactory::GetLanDriver();
  return 0;
}

void Refresher::WakeAtControlChange(long) {
  Refresher* task = thisInstance;
  if (task == nullptr || task->periodSem == nullptr)
    return;
  // The start of the pair handed the frame to a board that began with an empty table: there is
  // nothing to drive, and the takes it makes from now on reach the crosspoints themselves.
  if (emptyAtStart.exchange(false) && bsp::kx7000ControlCause() == bsp::ControlCause::kStart)
    return;
  takeoverOwed = true;
  TaskSyncInt(reinterpret_cast<long>(task->periodSem));
}

void Refresher::WakeAtField(long) {
  Refresher* task = thisInstance;
  if (task != nullptr && task->periodSem != nullptr && takeoverOwed)
    TaskSyncInt(reinterpret_cast<long>(task->periodSem));
}

int Refresher::PrePeriodWork() {
  // Once for the board (a board restarted within one process adds them again).
  (void)bsp::kx7000ActiveHookRemove(&WakeAtControlChange);
  (void)bsp::syncRemoveSvcRoutine(&WakeAtField);
  bsp::kx7000ActiveHookAdd(&WakeAtControlChange, 0);
  bsp::syncAddSvcRoutine(&WakeAtField, 0, 0);
  // A board that holds the frame already when it begins (alone, or handed it while it
  // started) drives the table it began with as one handed the frame now does; an empty table
  // has nothing to drive, and the takes made once it runs reach the crosspoints themselves.
  const bool active = Active();
  const bool holdsATake = TableHoldsATake();
  takeoverOwed = active && holdsATake;
  emptyAtStart = !active && !holdsATake;  // read by the first activation alone
  refreshList = RouterControlBase::GetRefreshList();
  bsp::kx7000WatchDogSet(taskParams.period * 10 / kWatchdogUnitMs);
  bsp::kx7000WatchDogEnable();
  return 0;
}

bool Refresher::Active() const {
  return bsp::kx7000IsActiveBoard();
}

void Refresher::IncrementIndex() {
  const int levels = RouterControlBase::NumberOfLevels();
  std::uint16_t index = static_cast<std::uint16_t>(currentIndex + 1);
  if (index >= levels) {
    index = 0;
    ++currentOutput;
    bool beyondAll = true;
    for (int slot = 0; slot < levels && beyondAll; ++slot) {
      TakePosition(static_cast<std::uint16_t>(slot));
      beyondAll = noOfOutputs <= currentOutput;
    }
    if (beyondAll)
      currentOutput = 0;
  }
  TakePosition(index);
}

bool Refresher::DriveWholeTable() {
  if (refreshList == nullptr || RouterControlBase::NumberOfLevels() == 0)
    return true;
  if (!driving) {
    driving = true;
    driveOutput = 0;
    driveIndex = 0;
    ++takeoverDrives;
  }
  KeepPositions();
  const std::size_t levels = positions.size();
  bool whole = mostOutputs == 0 || levels == 0;
  // Output by output, each level slot of an output in turn, as the periodic scan goes, but
  // through every position, in lists that fit the bank now loading.
  for (int room = switcher->RefreshRoom(); !whole && room > 0; room = switcher->RefreshRoom()) {
    const int most = std::min({room, kMaxRecords, RCDataList::kMaxEntries});
    std::int32_t count = 0;
    refreshList->listCount = 0;
    while (count < most && !whole) {
      const Position& p = positions[driveIndex];
      if (driveOutput < p.readable && (p.entries[driveOutput].status & Status::TAKE) != 0) {
        RCData& record = refreshList->rcData[count];
        record.SetPhysicalLevel(p.physicalLevel);
        record.SetPhysicalOutput(driveOutput);
        record.SetMode(p.entries[driveOutput].status & (Status::REV | Status::MIX));
        record.SetResponse(E_OK);
        ++count;
        ++refreshList->takeCount;
      }
      if (++driveIndex >= levels) {
        driveIndex = 0;
        whole = ++driveOutput >= mostOutputs;
      }
    }
    if (count == 0)
      break;
    refreshList->listCount = count;
    takeoverTakes += static_cast<std::uint32_t>(count);
    switcher->DoRefreshSwitch(*refreshList);
    refreshList = RouterControlBase::GetRefreshList();
    if (refreshList == nullptr)
      break;
  }
  positionsKept = false;
  TakePosition(currentIndex);
  if (whole)
    driving = false;
  return whole;
}

int Refresher::PeriodicWork() {
  bsp::kx7000WatchDogRestart();
  // The drivers' busy marks are set as they switch, the scan reads the status table and the
  // drivers' refreshes write it: under the table's entries lock, taken before the drivers' own.
  rtos::LockGuard entries(Status::EntriesLock());
  if (takeoverOwed) {
    if (!Active()) {
      takeoverOwed = false;  // the frame went again before the table was through
      driving = false;
    } else if (!dontRefresh) {
      if (DriveWholeTable())
        takeoverOwed = false;
      return 0;
    }
  }
  if (dontRefresh || !Active() || switcher->IsTooBusyToRefresh())
    return 0;
  if (refreshList == nullptr || RouterControlBase::NumberOfLevels() == 0)
    return 0;
  startOutput = currentOutput;
  startIndex = currentIndex;
  refreshList->listCount = 0;
  KeepPositions();
  if (PassOverWithoutTakes()) {
    TakePosition(currentIndex);
    positionsKept = false;
    if (serialDriver != nullptr)
      serialDriver->DoRefresh();
    if (lanDriver != nullptr)
      lanDriver->DoRefresh();
    return 0;
  }
  // The scan of IncrementIndex, read from the kept positions: the entries are read in place
  // (nothing here writes them), each level slot of an output in turn, then the next output. The
  // position and the list's count are kept in locals while it runs: an idle board's scan passes
  // over every position without a take, and the records it writes could otherwise be the
  // members the next step reads.
  const std::size_t levels = positions.size();
  std::uint16_t output = currentOutput;
  std::uint16_t index = currentIndex;
  std::int32_t count = refreshList->listCount;
  Position far;  // a slot beyond the kept ones (the levels became fewer)
  for (int examined = 0; count < kMaxRecords && examined < kMaxPositions; ++examined) {
    const Position& p = index < levels ? positions[index] : (far = LookUp(index));
    if (output < p.readable && (p.entries[output].status & Status::TAKE) != 0) {
      const Status::PhysicalStatusStruct& entry = p.entries[output];
      RCData& record = refreshList->rcData[count];
      record.SetPhysicalLevel(p.physicalLevel);
      record.SetPhysicalOutput(output);
      record.SetMode(entry.status & (Status::REV | Status::MIX));
      record.SetResponse(E_OK);
      ++count;
      ++refreshList->takeCount;
    }
    if (++index >= levels) {
      index = 0;
      if (++output >= mostOutputs)
        output = 0;  // no level has that many outputs
    }
    if (output == startOutput && index == startIndex)
      break;
  }
  refreshList->listCount = count;
  currentOutput = output;
  currentIndex = index;
  TakePosition(currentIndex);
  positionsKept = false;
  if (refreshList->listCount > 0) {
    switcher->DoRefreshSwitch(*refreshList);
    refreshList = RouterControlBase::GetRefreshList();
  }
  if (serialDriver != nullptr)
    serialDriver->DoRefresh();
  if (lanDriver != nullptr)
    lanDriver->DoRefresh();
  return 0;
}

int Refresher::Show(int all) {
  rtos::shellPrintf("-- Refresher -----------------------------------\n");
  rtos::shellPrintf("Refresh is %s\n", dontRefresh ? "Off" : "On");
  if (!Active())
    rtos::shellPrintf("Refresh is inhibited because this box is not active\n");
  else if (switcher != nullptr && switcher->IsTooBusyToRefresh())
    rtos::shellPrintf("Refresh is inhibited because this box is too busy\n");
  rtos::shellPrintf("Maximum of %d switches per list\n", kMaxRecords);
  const int levels = RouterControlBase::NumberOfLevels();
  rtos::shellPrintf("%d levels: %hu", levels, levels > 0 ? RouterControlBase::LevelUnTranslate(0) : 0);
  for (int slot = 1; slot < levels; ++slot)
    rtos::shellPrintf(", %hu", RouterControlBase::LevelUnTranslate(static_cast<std::uint16_t>(slot)));
  rtos::shellPrintf("\nCurrent output %d Current index %d\n", currentOutput, currentIndex);
  rtos::shellPrintf("Tables driven at a takeover %lu, %lu takes%s\n", static_cast<unsigned long>(takeoverDrives),
                    static_cast<unsigned long>(takeoverTakes), takeoverOwed ? " (one under way)" : "");
  if (all != 0 && status != nullptr && description != nullptr) {
    rtos::shellPrintf("Outputs currently switched:\n");
    for (int slot = 0; slot < levels; ++slot) {
      const std::uint16_t level = RouterControlBase::LevelUnTranslate(static_cast<std::uint16_t>(slot));
      const std::uint16_t logical = description->GetLogicalLevel(level);
      std::uint16_t outputs = logical == kNoEntry ? 0 : description->GetNoOfOutp(logical);
      if (outputs == kNoEntry)
        outputs = 0;
      outputs = std::min<std::uint16_t>(outputs, static_cast<std::uint16_t>(Status::kOutputs));
      rtos::shellPrintf("Level Index %hu physicalLevel %hu no of outputs: %d\n", static_cast<std::uint16_t>(slot),
                        level, outputs);
      // Read under the entries lock, printed after it.
      std::vector<bool> switched(outputs);
      {
        rtos::LockGuard entries(Status::EntriesLock());
        for (std::uint16_t out = 0; out < outputs; ++out) {
          const Status::PhysicalStatusStruct* entry = status->GetStatus(level, out);
          switched[out] = entry != nullptr && (entry->status & Status::TAKE) != 0;
        }
      }
      for (std::uint16_t out = 0; out < outputs; ++out) {
        if (switched[out])
          rtos::shellPrintf("%4hu ", out);
        else
          rtos::shellPrintf("---- ");
        if (out % 15 == 14 || out + 1 == outputs)
          rtos::shellPrintf("\n");
      }
    }
  }
  rtos::shellPrintf("------------------------------------ Refresher -\n");
  return 0;
}

int refreshStop() {
  Refresher::dontRefresh = true;
  return 1;
}

int refreshStart() {
  Refresher::dontRefresh = false;
  return 0;
}

int refreshShow(int all) {
  Refresher* refresher = Refresher::Instance();
  if (refresher == nullptr) {
    rtos::shellPrintf("no refresher\n");
    return -1;
  }
  return refresher->Show(all);
}

void refresherCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("refreshStop", "refreshStop: no more takes re-sent (the watchdog is still kicked)", &refreshStop);
  shell.addFunction("refreshStart", "refreshStart: takes re-sent again", &refreshStart);
  shell.addFunction("refreshShow", "refreshShow all: the refresher, with every level's switched outputs (1)",
                    &refreshShow);
}

}  // namespace rc
