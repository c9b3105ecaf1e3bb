#pragma once
// The pool of the 300 switch lists of the routing engine: a ring whose slots start full.
// Every list that leaves it comes back at the end of its path; running out of lists is
// fatal (the board gives up control so that its standby carries on). The pool counts each
// list that comes home through Add in its statistics, per progress bit.

#include <atomic>
#include <cstdint>

#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/routing/lists/switchListQueue.h"

namespace rc {

class SwitchListStore : public SwitchListQueue {
 public:
  // The pool, made on the first call.
  static SwitchListStore* Instance();
  // Deletes the pool (a board restarted within one process, tests).
  static void Forget();

  // The list at head, reset and stamped with the calling task; null only after the fatal
  // path of exhaustion (when the assertion returns to a test).
  // Inline: every list is taken by it; only the exhaustion's fatal path is a call.
  RCDataList* Get() {
    RCDataList* list = nullptr;
    {
      std::lock_guard lock(mutex);
      const std::uint32_t at = head.load(std::memory_order_relaxed);
      list = theList[at].load(std::memory_order_relaxed);
      if (list != nullptr) {
        theList[at].store(nullptr, std::memory_order_relaxed);
        --held[list->GetIndex()];
        --entries;
        head.store(Following(at), std::memory_order_release);
        const std::int32_t left = --available;
        if (left < lowSwitchMargin)
          lowSwitchMargin = left;
      }
    }
    if (list == nullptr)
      return Exhausted();
    list->Reset();
    list->taskId = rtos::taskIdSelf();
    return list;
  }
  // Counts the list in the statistics and puts it back; 0, or -1 when refused.
  [[nodiscard]] int Add(RCDataList** list) override;
  // Puts the list back without counting it.
  [[nodiscard]] int Return(RCDataList** list);
  // 1 when `list` is one of the pool's lists, else 0.
  [[nodiscard]] int Verify(const RCDataList* list) const;
  // The list of pool index `index`, null for 300 or more.
  RCDataList* GetOriginalList(std::uint32_t index) const;
  void Show() const;

  std::int32_t Available() const { return available; }
  std::int32_t LowSwitchMargin() const { return lowSwitchMargin; }
  std::uint32_t TotalSwitches() const { return totalSwitches; }
  // The count of lists that came home with progress bit `bit` (0 to 12) set.
  std::uint32_t BitCount(int bit) const {
    return bit >= 0 && bit < RCDataList::kStatusBits ? bitCounts[bit].load() : 0;
  }

 private:
  SwitchListStore();
  // Get's fatal path when no list is left: code 30 posted, control given up, event 30 and the
  // assertion; null.
  static RCDataList* Exhausted();
  ~SwitchListStore() override;
  [[nodiscard]] int PutBack(RCDataList** list, bool count);

  static std::atomic<SwitchListStore*> thisInstance;

  std::atomic<std::uint32_t> totalSwitches{0};
  std::atomic<std::uint32_t> spare{0};
  std::atomic<std::uint32_t> bitCounts[RCDataList::kStatusBits] = {};
  RCDataList* theOriginalList[kSlots] = {};
  std::atomic<std::int32_t> lowSwitchMargin{static_cast<std::int32_t>(kSlots)};
  std::atomic<std::int32_t> available{static_cast<std::int32_t>(kSlots)};
};

}  // namespace rc
