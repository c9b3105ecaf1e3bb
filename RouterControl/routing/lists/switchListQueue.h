#pragma once
// A first-in first-out ring of up to 300 switch lists: the pool and the four queues in which
// lists wait between stages. Adding hands the list over: the caller's pointer becomes null.
//
// A list is refused, counted and left with its caller when it is null, does not come from
// the pool (index outside 0 to 299), is already in this ring, or the ring is full; nothing
// else changes. The one list that may be added while it is in the ring is the list at head:
// its consumer hands it on to the tail before it removes the head (a held pending list).
// Each queue has one consuming task, so nothing but it removes its head. Next takes the ring's
// lock; Current, asked by every stage each frame, takes none: the slots and the head are
// atomic, and an add stores its list into its slot last (release), so a consumer that finds it
// there (acquire) sees the list as it was added.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {

class SwitchListQueue {
 public:
  static constexpr std::uint32_t kSlots = 300;

  SwitchListQueue();
  virtual ~SwitchListQueue() = default;
  SwitchListQueue(const SwitchListQueue&) = delete;
  SwitchListQueue& operator=(const SwitchListQueue&) = delete;

  // Appends *list at the tail and nulls *list; 0, or -1 when refused.
  [[nodiscard]] virtual int Add(RCDataList** list);
  // The list at head, not removed; null when the queue is empty. Asked by every stage each
  // frame: inline, and without the lock (see above). Asked by the queue's consumer: its head
  // moves only by the consumer's own Next.
  RCDataList* Current() const {
    return theList[head.load(std::memory_order_acquire)].load(std::memory_order_acquire);
  }
  // Removes the entry at head.
  void Next();
  // The list in `slot`, null for an empty slot or one of 300 or more. Unlocked.
  RCDataList* GetList(std::uint32_t slot) const;
  // Three characters and a NUL: "H" at head, "F" filled or "e" empty, "T" at tail.
  char* GetInfo(std::uint32_t slot, char* buffer) const;
  // Adds refused since start.
  std::uint32_t RefusedAdds() const { return refused; }

 protected:
  // Stores *list at the next tail slot under the ring's lock; `stored` runs under the lock
  // when it was stored. 0, or -1 when refused (counted).
  template <typename F>
  [[nodiscard]] int Append(RCDataList** list, F stored);
  void CountRefusal(const char* why) const;
  // The slot after `slot` in the ring (a compare, not a division by 300).
  static std::uint32_t Following(std::uint32_t slot) { return slot + 1 < kSlots ? slot + 1 : 0; }

  // Written under the lock only; read without it by Current.
  std::atomic<RCDataList*> theList[kSlots] = {};
  std::uint8_t held[kSlots] = {};  // by pool index: the slots of this ring that hold the list
  std::atomic<std::uint32_t> head{0};
  std::uint32_t tail = kSlots - 1;
  std::uint32_t entries = 0;
  mutable std::atomic<std::uint32_t> refused{0};
  mutable rtos::Mutex mutex;
};

template <typename F>
int SwitchListQueue::Append(RCDataList** list, F stored) {
  if (list == nullptr || *list == nullptr) {
    CountRefusal("*list != (RCDataList *)NULL");
    return -1;
  }
  const std::int32_t index = (*list)->GetIndex();
  if (index < 0 || index >= static_cast<std::int32_t>(kSlots)) {
    CountRefusal("list from the pool");
    return -1;
  }
  std::lock_guard lock(mutex);
  const std::uint32_t next = Following(tail);
  if (held[index] != 0 &&
      !(held[index] == 1 &&
        theList[head.load(std::memory_order_relaxed)].load(std::memory_order_relaxed) == *list)) {
    CountRefusal("list not queued already");
    return -1;
  }
  if (theList[next].load(std::memory_order_relaxed) != nullptr) {
    CountRefusal("theList[tail] == NULL");
    return -1;
  }
  tail = next;
  ++held[index];
  ++entries;
  // Last: from here the queue's consumer may find the list without the lock.
  theList[tail].store(std::exchange(*list, nullptr), std::memory_order_release);
  stored();
  return 0;
}

}  // namespace rc
