#include "RouterControl/routing/lists/switchListQueue.h"

#include "RouterControl/host/logLib.h"

namespace rc {

SwitchListQueue::SwitchListQueue() = default;

int SwitchListQueue::Add(RCDataList** list) {
  return Append(list, [] {});
}

void SwitchListQueue::Next() {
  std::lock_guard lock(mutex);
  RCDataList* list = theList[head];
  if (list == nullptr)
    return;
  --held[list->GetIndex()];
  theList[head] = nullptr;
  --entries;
  head = Following(head);
}

RCDataList* SwitchListQueue::GetList(std::uint32_t slot) const {
  return slot < kSlots ? theList[slot] : nullptr;
}

char* SwitchListQueue::GetInfo(std::uint32_t slot, char* buffer) const {
  buffer[0] = slot == head ? 'H' : ' ';
  buffer[1] = slot < kSlots && theList[slot] != nullptr ? 'F' : 'e';
  buffer[2] = slot == tail ? 'T' : ' ';
  buffer[3] = '\0';
  return buffer;
}

void SwitchListQueue::CountRefusal(const char* why) const {
  ++refused;
  rtos::logMsg("SwitchListQueue: add refused (%s)\n", why);
}

}  // namespace rc
