#include "RouterControl/routing/lists/switchListStore.h"

#include <bit>
#include <mutex>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/lists/routingAssert.h"

namespace rc {

namespace {
rtos::Mutex instanceMutex;
// The statistics lines print the actor bits in this order.
constexpr int kPrintOrder[RCDataList::kStatusBits] = {0, 3, 2, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}  // namespace

std::atomic<SwitchListStore*> SwitchListStore::thisInstance{nullptr};

SwitchListStore* SwitchListStore::Instance() {
  if (SwitchListStore* store = thisInstance.load(); store != nullptr)
    return store;
  std::lock_guard lock(instanceMutex);
  if (thisInstance == nullptr)
    thisInstance = new SwitchListStore;
  return thisInstance;
}

void SwitchListStore::Forget() {
  std::lock_guard lock(instanceMutex);
  delete thisInstance.exchange(nullptr);
}

SwitchListStore::SwitchListStore() {
  for (std::uint32_t i = 0; i < kSlots; ++i) {
    theOriginalList[i] = new RCDataList(static_cast<std::int32_t>(i));
    theList[i].store(theOriginalList[i], std::memory_order_relaxed);
    held[i] = 1;
  }
  entries = kSlots;
  head = 0;
  tail = kSlots - 1;
}

SwitchListStore::~SwitchListStore() {
  for (RCDataList* list : theOriginalList) delete list;
}

RCDataList* SwitchListStore::Exhausted() {
  bsp::kx7000DiagDisplayPost(30);
  bsp::kx7000AbdicateControl();
  logEvent(Severity::FATAL, Component::ROUTER, Effects::OPERATIONS, 30);
  routingAssertFailed("theList[head] != (RCDataList*)NULL", __FILE_NAME__, __LINE__);
  return nullptr;
}

int SwitchListStore::Add(RCDataList** list) {
  return PutBack(list, true);
}

int SwitchListStore::Return(RCDataList** list) {
  return PutBack(list, false);
}

int SwitchListStore::PutBack(RCDataList** list, bool count) {
  if (list != nullptr && *list != nullptr && Verify(*list) == 0) {
    CountRefusal("list from the pool");
    return -1;
  }
  const RCDataList* returned = list != nullptr ? *list : nullptr;
  return Append(list, [this, returned, count] {
    ++available;
    if (!count)
      return;
    ++totalSwitches;
    // Only the bits that are set, lowest first.
    for (std::uint32_t bits = returned->switchStatus & ((1u << RCDataList::kStatusBits) - 1); bits != 0;
         bits &= bits - 1)
      ++bitCounts[std::countr_zero(bits)];
  });
}

int SwitchListStore::Verify(const RCDataList* list) const {
  if (list == nullptr)
    return 0;
  const std::int32_t index = list->GetIndex();
  return index >= 0 && index < static_cast<std::int32_t>(kSlots) && theOriginalList[index] == list ? 1 : 0;
}

RCDataList* SwitchListStore::GetOriginalList(std::uint32_t index) const {
  return index < kSlots ? theOriginalList[index] : nullptr;
}

void SwitchListStore::Show() const {
  rtos::shellPrintf("%10lu Total Switches\n", static_cast<unsigned long>(totalSwitches));
  for (int bit : kPrintOrder) {
    rtos::shellPrintf("%10lu (%s) %s\n", static_cast<unsigned long>(bitCounts[bit]), RCDataList::BitLabel(bit),
                      RCDataList::BitLegend(bit));
  }
  rtos::shellPrintf("%ld bytes allocated for switch lists\n",
                    static_cast<long>(kSlots * (sizeof(RCDataList) + 2 * sizeof(void*))));
  rtos::shellPrintf("%d lists available out of %d total in SwitchListStore:\n", available.load(),
                    static_cast<int>(kSlots));
  rtos::shellPrintf("Low switch margin = %d\n", lowSwitchMargin.load());
  if (std::uint32_t count = RefusedAdds(); count != 0) {
    rtos::shellPrintf("%u adds refused\n", count);
  }
}

}  // namespace rc
