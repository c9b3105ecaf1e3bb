#include "RouterControl/routing/lists/switchListQueue.h"

#include "RouterControl/host/logLib.h"

namespace rc {

SwitchListQueue::SwitchListQueue() = default;

int SwitchListQueue::Add(RCDataList** list) {
  return Append(list, [] {});
}

void SwitchListQueue::Next() {
  std::lock_guard lock(mutex);
  const std::uint32_t at = head.load(std::memory_order_relaxed);
  RCDataList* list = theList[at].load(std::memory_order_relaxed);
  if (list == nullptr)
    return;
  --held[list->GetIndex()];
  --entries;
  // The head moves on before its slot is emptied: a look without the lock finds the list at
  // head or the next one, never an empty slot while lists are queued.
  head.store(Following(at), std::memory_order_release);
  theList[at].store(nullptr, std::memory_order_relaxed);
}

RCDataList* SwitchListQueue::GetList(std::uint32_t slot) const {
  return slot < kSlots ? theList[slot].load(std::memory_order_acquire) : nullptr;
}

char* SwitchListQueue::GetInfo(std::uint32_t slot, char* buffer) const {
  buffer[0] = slot == head ? 'H' : ' ';
  buffer[1] = slot < kSlots && theList[slot].load(std::memory_order_relaxed) != nullptr ? 'F' : 'e';
  buffer[2] = slot == tail ? 'T' : ' ';
  buffer[3] = '\0';
  return buffer;
}

void SwitchListQueue::CountRefusal(const char* why) const {
  ++refused;
  rtos::logMsg("SwitchListQueue: add refused (%s)\n", why);
}

}  // namespace rc
