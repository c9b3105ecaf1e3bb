#include "RouterControl/routing/lists/routerControlBase.h"

#include <algorithm>
#include <mutex>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/lists/routingAssert.h"

namespace rc {

using LS = RCDataList::ListStatus;

RouterControlImage* RouterControlBase::routerImage = nullptr;
SwitchListStore* RouterControlBase::switchListStore = nullptr;
SwitchListQueue* RouterControlBase::statusQueue = nullptr;
SwitchListQueue* RouterControlBase::standbyQueue = nullptr;
SwitchListQueue* RouterControlBase::notifyQueue = nullptr;
SwitchListQueue* RouterControlBase::pendingQueue = nullptr;
RouterControlBase::PATH_ST RouterControlBase::defaultPath[4] = {};
RouterControlBase::PATH_ST RouterControlBase::refreshPath[4] = {};
RouterControlBase::PATH_ST RouterControlBase::securityPath[3] = {};
std::atomic<std::int32_t> RouterControlBase::defaultListsUsed{0};
std::atomic<std::int32_t> RouterControlBase::refreshListsUsed{0};
std::atomic<std::int32_t> RouterControlBase::securityListsUsed{0};
bool RouterControlBase::constructed = false;
std::atomic<bool> RouterControlBase::initialized{false};
std::int32_t RouterControlBase::numberOfLevels = 0;
std::uint16_t RouterControlBase::levelTranslate[kLevelNumbers];
std::uint16_t RouterControlBase::levelUnTranslate[kLevelNumbers];

namespace {

rtos::Mutex setUpMutex;

std::uint32_t Mask(Severity severity) {
  return static_cast<std::uint32_t>(severity) | static_cast<std::uint32_t>(Component::ROUTER);
}

}  // namespace

RouterControlBase::RouterControlBase() {
  std::lock_guard lock(setUpMutex);
  if (constructed)
    return;
  std::fill(std::begin(levelTranslate), std::end(levelTranslate), kNoLevel);
  std::fill(std::begin(levelUnTranslate), std::end(levelUnTranslate), kNoLevel);
  InitializePaths();
  routerImage = BoardConfig::Instance().GetRouterControlImage();
  constructed = true;
}

void RouterControlBase::InitializePaths() {
  switchListStore = SwitchListStore::Instance();
  ROUTING_ASSERT(switchListStore != (SwitchListStore*)NULL);
  statusQueue = new SwitchListQueue;
  standbyQueue = new SwitchListQueue;
  notifyQueue = new SwitchListQueue;
  pendingQueue = new SwitchListQueue;
  SwitchListQueue* pool = switchListStore;
  // Default path: sent → status pass → notify → pending → pool.
  defaultPath[0] = {{statusQueue, notifyQueue, standbyQueue}, {1, 2, 1}};
  defaultPath[1] = {{notifyQueue, notifyQueue, notifyQueue}, {2, 2, 2}};
  defaultPath[2] = {{pendingQueue, pendingQueue, pendingQueue}, {3, 3, 3}};
  defaultPath[3] = {{pool, pendingQueue, pool}, {3, 3, 3}};
  // Refresh path: an unchanged status goes straight home, a changed one is notified.
  refreshPath[0] = {{statusQueue, pool, standbyQueue}, {1, 3, 1}};
  refreshPath[1] = {{pool, notifyQueue, pool}, {3, 2, 3}};
  refreshPath[2] = {{pendingQueue, pendingQueue, pendingQueue}, {3, 3, 3}};
  refreshPath[3] = {{pool, pendingQueue, pool}, {3, 3, 3}};
  // Security path: notified when done, home at once on an exception.
  securityPath[0] = {{notifyQueue, pool, notifyQueue}, {1, 2, 1}};
  securityPath[1] = {{pendingQueue, pendingQueue, pendingQueue}, {2, 2, 2}};
  securityPath[2] = {{pool, pendingQueue, pool}, {2, 2, 2}};
}

void RouterControlBase::Forget() {
  std::lock_guard lock(setUpMutex);
  delete statusQueue;
  delete standbyQueue;
  delete notifyQueue;
  delete pendingQueue;
  statusQueue = standbyQueue = notifyQueue = pendingQueue = nullptr;
  SwitchListStore::Forget();
  switchListStore = nullptr;
  std::fill(std::begin(defaultPath), std::end(defaultPath), PATH_ST{});
  std::fill(std::begin(refreshPath), std::end(refreshPath), PATH_ST{});
  std::fill(std::begin(securityPath), std::end(securityPath), PATH_ST{});
  defaultListsUsed = refreshListsUsed = securityListsUsed = 0;
  constructed = false;
  initialized = false;
  numberOfLevels = 0;
  routerImage = nullptr;
}

int RouterControlBase::Initialize() {
  if (initialized)
    return 0;
  if (routerImage == nullptr) {
    if (debugFilterPasses(Mask(Severity::FATAL)))
      exlogDebug("Can't get level list from router Image");
    return -1;
  }
  UnsShortArray levelList;
  if (routerImage->GetPhysicalLevelList(levelList) != 0) {
    if (debugFilterPasses(Mask(Severity::FATAL)))
      exlogDebug("Can't get level list from router Image");
    return -1;
  }
  const int count = static_cast<int>(levelList.values.size());
  if (count > MAX_LEVELS) {
    bsp::kx7000DiagDisplayPost(125);
    bsp::kx7000AbdicateControl();
    logEvent(Severity::FATAL, Component::ROUTER, Effects::OPERATIONS, 125, {count, MAX_LEVELS});
    routingAssertFailed("levelList.GetSize() <= MAX_LEVELS", __FILE_NAME__, __LINE__);
    return 0;
  }
  if (debugFilterPasses(Mask(Severity::INFO)))
    exlogDebug("routerImage gives %d levels:", {count});
  numberOfLevels = 0;
  for (std::uint16_t level : levelList.values) {
    if (debugFilterPasses(Mask(Severity::INFO)))
      exlogDebug(" level %d", {level});
    // A level out of range or named twice is left out: the levels kept are what counts.
    (void)AddLevel(level);
  }
  if (numberOfLevels == 0) {
    logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, 74, {getMyBoardNo()});
  } else {
    initialized = true;
  }
  return 0;
}

int RouterControlBase::AddLevel(std::uint16_t level) {
  if (level >= kLevelNumbers || levelTranslate[level] != kNoLevel ||
      numberOfLevels >= static_cast<int>(kLevelNumbers)) {
    return -1;
  }
  levelTranslate[level] = static_cast<std::uint16_t>(numberOfLevels);
  levelUnTranslate[numberOfLevels] = level;
  ++numberOfLevels;
  return 0;
}

bool RouterControlBase::RangeIsValid(std::uint16_t first, std::uint16_t level, std::uint16_t second) {
  return RangeIsValid(level, first) && second < kNumbers;
}

// GetList and Step are inline: each is this file's own, and every list is taken by the one and
// handed on by the other at each of its stages.
inline RCDataList* RouterControlBase::GetList(std::atomic<std::int32_t>& counter, RCDataList::PathFunction path) {
  ++counter;
  RCDataList* list = switchListStore != nullptr ? switchListStore->Get() : nullptr;
  if (list != nullptr)
    list->SetPathFunction(path);
  return list;
}

RCDataList* RouterControlBase::GetDefaultList() {
  return GetList(defaultListsUsed, &DefaultPathNext);
}

RCDataList* RouterControlBase::GetRefreshList() {
  return GetList(refreshListsUsed, &RefreshPathNext);
}

RCDataList* RouterControlBase::GetSecurityList() {
  return GetList(securityListsUsed, &SecurityPathNext);
}

inline int RouterControlBase::Step(const PATH_ST* table, int step, LS status, RCDataList* list) {
  const PATH_ST& row = table[step];
  const int next = row.next[status];
  // The next step is the list's before it is in its next queue, whose task may take it at once.
  list->SetStep(next);
  (void)row.queue[status]->Add(&list);  // a refused add is counted and logged by the queue
  return next;
}

int RouterControlBase::DefaultPathNext(int step, LS status, RCDataList* list) {
  return Step(defaultPath, step, status, list);
}

int RouterControlBase::RefreshPathNext(int step, LS status, RCDataList* list) {
  return Step(refreshPath, step, status, list);
}

int RouterControlBase::SecurityPathNext(int step, LS status, RCDataList* list) {
  return Step(securityPath, step, status, list);
}

const char* RouterControlBase::GetResponseTranslation(std::uint16_t code) {
  return ResponseCodeText(code);
}

int RouterControlBase::Show() const {
  rtos::shellPrintf("-- RouterControlBase ---------------------\n");
  rtos::shellPrintf("Base %s constructed\n", constructed ? "is" : "is not");
  rtos::shellPrintf("Base %s initialized\n", initialized ? "is" : "is not");
  if (!initialized)
    return 0;  // the levels are being set up, or none were configured
  rtos::shellPrintf("%d levels used out of %d maximum\n", numberOfLevels, MAX_LEVELS);
  rtos::shellPrintf("%d outputs max, %d inputs max\n", kNumbers, kNumbers);
  if (numberOfLevels > static_cast<int>(kLevelNumbers)) {
    rtos::shellPrintf("Bad numberOfLevels, %d\n", numberOfLevels);
    return -1;
  }
  bool corrupted = false;
  for (int index = 0; index < numberOfLevels; ++index) {
    const std::uint16_t physical = levelUnTranslate[index];
    const std::uint16_t logical = routerImage != nullptr ? routerImage->GetLogicalLevel(physical) : kNoLevel;
    rtos::shellPrintf("index %2d is physical level %2d, logical level %2d\n", index, physical, logical);
    if (logical == kNoLevel || physical >= kLevelNumbers || levelTranslate[physical] != index)
      corrupted = true;
  }
  rtos::shellPrintf("Level translation is %s\n", corrupted ? "Corrupted" : "OK");
  return corrupted ? -1 : 0;
}

}  // namespace rc
