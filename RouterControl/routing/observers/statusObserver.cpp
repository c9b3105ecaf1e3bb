#include "RouterControl/routing/observers/statusObserver.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::int32_t statusObserverDebug = 0;

namespace {
bool InRange(std::int32_t index) {
  return index >= 0 && index < StatusObserver::kLists;
}
}  // namespace

StatusObserver::StatusObserver(QoS q) : Actor(q) {
  SetReusable(true);
  std::fill(std::begin(next), std::end(next), -1);
  const char* task = rtos::taskName(rtos::taskIdSelf());
  SetName(task != nullptr ? task : "");
}

void StatusObserver::SetName(const char* text) {
  std::strncpy(name, text != nullptr ? text : "", kNameLength);
  name[kNameLength - 1] = '\0';
}

int StatusObserver::WatchList(RouterStatusList& list) {
  std::lock_guard lock(mutex);
  const std::int32_t index = list.GetIndex();
  if (!InRange(index) || watch[index].load(std::memory_order_relaxed) != nullptr)
    return -1;
  if (statusObserverDebug != 0) {
    rtos::logMsg("StatusObserver::WatchList(0) (%s) index %d list %p\n", name, index, static_cast<void*>(&list));
  }
  watch[index].store(&list, std::memory_order_release);
  return 0;
}

int StatusObserver::RemoveWatched(RouterStatusList& list, std::int32_t index) {
  std::lock_guard lock(mutex);
  if (watch[index].load(std::memory_order_relaxed) == nullptr)
    return -1;
  if (statusObserverDebug != 0) {
    rtos::logMsg("StatusObserver::RemoveFromWatch(0) name (%s) index %d list %p\n", name, index,
                 static_cast<void*>(&list));
  }
  watch[index].store(nullptr, std::memory_order_relaxed);
  return 0;
}

void StatusObserver::ShowAdded(const RCDataList& list, std::int32_t index) const {
  rtos::logMsg("StatusObserver::Add Notify (0) name (%s) index %d list %p lc %d\n", name, index,
               static_cast<const void*>(&list), list.listCount);
}

void StatusObserver::Show() {
  bool reached[kLists] = {};
  int count = 0;
  for (std::int32_t i = head.load(); i >= 0 && i < kLists && count < kLists; i = next[i]) {
    reached[i] = true;
    ++count;
  }
  rtos::shellPrintf("-- StatusObserver ------------------------------\n");
  rtos::shellPrintf("%d lists\n", count);
  rtos::shellPrintf("Name = %s\n", name);
  rtos::shellPrintf("Head = %d\n", head.load());
  rtos::shellPrintf("Tail = %d\n", tail);
  rtos::shellPrintf("### watch    notify   list Status\n");
  rtos::shellPrintf("--- -------- -------- ---  -----\n");
  for (int i = 0; i < kLists; ++i) {
    RouterStatusList* const watched = watch[i].load();
    if (watched == nullptr && notify[i] == nullptr && next[i] == -1 && !reached[i])
      continue;
    char flags[6];
    flags[0] = i == head ? 'H' : ' ';
    flags[1] = i == tail ? 'T' : ' ';
    const bool bad = (notify[i] != nullptr) != reached[i];
    std::memcpy(flags + 2, bad ? "ERR" : "   ", 4);
    rtos::shellPrintf("%3d %08X %08X %3d  %s\n", i, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(watched)),
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(notify[i])), next[i], flags);
  }
  rtos::shellPrintf("------------------------------ StatusObserver --\n");
}

}  // namespace rc
