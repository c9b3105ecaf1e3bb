#pragma once
// priorityQ: a fixed binary min-heap of 16 eight-bit codes. Its client, the
// diagnostic display, always shows the smallest pending code.
//
// Not locked: callers that share one queue between tasks and interrupt code
// hold the interrupt lock around each call.

#include <array>
#include <cstdint>

namespace bsp {

class PriorityQ {
 public:
  static constexpr int kCapacity = 16;

  int Size() const { return heapSize_; }
  bool IsEmpty() const { return heapSize_ == 0; }
  bool IsFull() const { return heapSize_ == kCapacity; }

  // 0, or -1 when 16 codes are already queued (the queue is unchanged).
  int Insert(unsigned value);
  // The smallest code, or 0 when the queue is empty.
  std::uint8_t Remove();
  // 1 when the code is queued, else 0.
  int HasMatch(unsigned value) const;
  // Removes one copy of the code: 0, or -1 when it is not queued.
  int Eradicate(unsigned value);
  void Clear() { heapSize_ = 0; }

 private:
  void SiftDown(int pos);

  std::array<std::uint8_t, kCapacity> heap_{};
  int heapSize_ = 0;
};

// The board's single queue, under the names its callers use.
PriorityQ& priorityQ();
int priorityQSize();
bool priorityQIsEmpty();
bool priorityQIsFull();
int priorityQInsert(unsigned value);
std::uint8_t priorityQRemove();
int priorityQHasMatch(unsigned value);
int priorityQEradicate(unsigned value);

}  // namespace bsp
