#pragma once
// An observer of the status table: a reusable actor that the table hands the switch lists it
// should hear about and schedules, so that it does its work at its own quality of service.
// It keeps a watch table and a first-in first-out queue of lists, both keyed by the list's
// pool index; a list is queued at most once at a time, and lists outside the pool (index
// outside 0 to 299) can be neither watched nor queued.
//
// Ownership: the observer owns its own list (index -1) and its port; the lists it watches
// and queues belong to the pool, and their observer count keeps them out of it while held.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/infinitePort.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {

// When not 0, watching, unwatching and queueing are logged. Set from the shell.
extern std::int32_t statusObserverDebug;

class StatusObserver : public Actor {
 public:
  static constexpr int kLists = 300;
  static constexpr int kNameLength = 28;

  // Named after the creating task.
  explicit StatusObserver(QoS q);
  ~StatusObserver() override = default;

  const PortCapacity* PortImpact() const override { return &port; }
  // True for an observer that hears about switch lists; false for one of specific outputs.
  virtual bool ObserveAll() const = 0;
  // True when the observer hears only about the lists it watches. Both are asked as it is
  // attached, and must not change while it is.
  virtual bool ObserveSpecific() const = 0;

  // 0, or -1 when the index is out of range or a list at that index is watched already.
  [[nodiscard]] int WatchList(RouterStatusList& list);
  // 0, or -1 when the index is out of range or nothing is watched there. Every observer of
  // specific lists is asked for every notified list: one that watches nothing there answers
  // without the lock (as it would have just before a watch was set).
  // Inline: the look without the lock is the answer nearly always.
  [[nodiscard]] int RemoveFromWatch(RouterStatusList& list) {
    const std::int32_t index = list.GetIndex();
    if (index < 0 || index >= kLists || watch[index].load(std::memory_order_acquire) == nullptr)
      return -1;
    return RemoveWatched(list, index);
  }
  // 0, or -1 when the index is out of range or a list with that index is queued already.
  // Inline: the feedback pass queues every finished list by it for each observer of lists.
  [[nodiscard]] int AddToNotify(RouterStatusList& list) {
    std::lock_guard lock(mutex);
    const std::int32_t index = list.GetIndex();
    if (index < 0 || index >= kLists)
      return -1;
    auto& data = static_cast<RCDataList&>(list);
    if (statusObserverDebug != 0)
      ShowAdded(data, index);
    if (notify[index] != nullptr)
      return -1;
    notify[index] = &list;
    switchCount += data.listCount;
    if (head.load(std::memory_order_relaxed) == -1) {
      tail = index;
      head.store(index, std::memory_order_release);
    } else {
      next[tail] = index;
      tail = index;
    }
    return 0;
  }
  // The oldest queued list, or null. An observer drains its lists until none is left: that last
  // look, at an empty queue, takes no lock (the head is atomic, set as the first list is queued).
  RouterStatusList* GetList() { return head.load(std::memory_order_acquire) == -1 ? nullptr : TakeHead(); }
  // Whether a list is queued, by the same look without the lock. An observer is scheduled after
  // its lists are queued, so its action sees every one queued before it ran; one that finds
  // none takes no lock for its lists (the table's entries lock included).
  bool HasLists() const { return head.load(std::memory_order_acquire) != -1; }
  std::int32_t GetSwitchCount() const { return switchCount; }

  const char* GetName() const { return name; }
  // Keeps at most 27 characters.
  void SetName(const char* text);
  RCDataList& OwnList() { return ownList; }

  void Show();

 private:
  // AddToNotify's trace line (statusObserverDebug).
  void ShowAdded(const RCDataList& list, std::int32_t index) const;
  // RemoveFromWatch and GetList past their look without the lock: under it.
  int RemoveWatched(RouterStatusList& list, std::int32_t index);
  // Inline in GetList: every observer takes each of its lists by it.
  RouterStatusList* TakeHead() {
    std::lock_guard lock(mutex);
    const std::int32_t at = head.load(std::memory_order_relaxed);
    if (at == -1)
      return nullptr;
    RouterStatusList* list = notify[at];
    notify[at] = nullptr;
    switchCount -= static_cast<RCDataList*>(list)->listCount;
    const std::int32_t newHead = next[at];
    next[at] = -1;
    head.store(newHead, std::memory_order_relaxed);
    if (newHead == -1)
      tail = -1;
    return list;
  }

  RCDataList ownList;
  InfinitePort port;
  // Written under the lock; RemoveFromWatch looks without it first (most lists are no one's
  // watched list).
  std::atomic<RouterStatusList*> watch[kLists] = {};
  RouterStatusList* notify[kLists] = {};
  std::int32_t next[kLists];
  std::atomic<std::int32_t> head{-1};  // written under the lock
  std::int32_t tail = -1;
  std::atomic<std::int32_t> switchCount{0};
  rtos::Mutex mutex;
  char name[kNameLength] = {};
};

}  // namespace rc
