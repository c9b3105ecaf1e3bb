#include "RouterControl/KX7000_BSP/board/priorityQ.h"

#include <utility>

namespace bsp {

int PriorityQ::Insert(unsigned value) {
  if (IsFull()) {
    return -1;
  }
  int pos = heapSize_++;
  heap_[pos] = static_cast<std::uint8_t>(value);
  while (pos > 0) {
    int parent = (pos - 1) / 2;
    if (heap_[parent] <= heap_[pos]) {
      break;
    }
    std::swap(heap_[parent], heap_[pos]);
    pos = parent;
  }
  return 0;
}

void PriorityQ::SiftDown(int pos) {
  for (;;) {
    int child = 2 * pos + 1;
    if (child >= heapSize_) {
      return;
    }
    if (child + 1 < heapSize_ && heap_[child + 1] < heap_[child]) {
      ++child;
    }
    if (heap_[pos] < heap_[child]) {
      return;
    }
    std::swap(heap_[pos], heap_[child]);
    pos = child;
  }
}

std::uint8_t PriorityQ::Remove() {
  if (IsEmpty()) {
    return 0;
  }
  std::uint8_t smallest = heap_[0];
  if (--heapSize_ > 0) {
    heap_[0] = heap_[heapSize_];
    SiftDown(0);
  }
  return smallest;
}

int PriorityQ::HasMatch(unsigned value) const {
  for (int i = 0; i < heapSize_; ++i) {
    if (heap_[i] == static_cast<std::uint8_t>(value)) {
      return 1;
    }
  }
  return 0;
}

int PriorityQ::Eradicate(unsigned value) {
  for (int i = 0; i < heapSize_; ++i) {
    if (heap_[i] == static_cast<std::uint8_t>(value)) {
      heap_[i] = heap_[--heapSize_];
      if (i < heapSize_) {
        SiftDown(i);
        // The moved value may also be smaller than its new parent.
        for (int pos = i; pos > 0 && heap_[(pos - 1) / 2] > heap_[pos]; pos = (pos - 1) / 2) {
          std::swap(heap_[(pos - 1) / 2], heap_[pos]);
        }
      }
      return 0;
    }
  }
  return -1;
}

PriorityQ& priorityQ() {
  static PriorityQ queue;
  return queue;
}

int priorityQSize() {
  return priorityQ().Size();
}
bool priorityQIsEmpty() {
  return priorityQ().IsEmpty();
}
bool priorityQIsFull() {
  return priorityQ().IsFull();
}
int priorityQInsert(unsigned value) {
  return priorityQ().Insert(value);
}
std::uint8_t priorityQRemove() {
  return priorityQ().Remove();
}
int priorityQHasMatch(unsigned value) {
  return priorityQ().HasMatch(value);
}
int priorityQEradicate(unsigned value) {
  return priorityQ().Eradicate(value);
}

}  // namespace bsp
