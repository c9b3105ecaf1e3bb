#pragma once
// A first-in first-out queue of object pointers with a capacity fixed at construction. It
// never allocates afterwards and never owns the objects. Not locked: its owner guards it.

#include <memory>
#include <new>

namespace rc {

template <typename T>
class Queue {
 public:
  // `n` slots; when they cannot be allocated the capacity is 0 and every Enqueue fails.
  explicit Queue(int n) : items_(n > 0 ? new (std::nothrow) T*[n] : nullptr), capacity_(items_ ? n : 0) {}

  // 0, or -1 when full.
  int Enqueue(T* item) {
    if (count_ == capacity_)
      return -1;
    items_[tail_] = item;
    tail_ = (tail_ + 1) % capacity_;
    ++count_;
    return 0;
  }

  // The oldest entry, or null when empty.
  T* Dequeue() {
    if (count_ == 0)
      return nullptr;
    T* item = items_[head_];
    head_ = (head_ + 1) % capacity_;
    --count_;
    return item;
  }

  // Takes every entry equal to `item` out, keeping the order of the others; 0 when at
  // least one was removed, -1 when none was there.
  int Remove(T* item) {
    int removed = 0;
    for (int n = count_; n > 0; --n) {
      T* entry = Dequeue();
      if (entry == item) {
        ++removed;
      } else {
        Enqueue(entry);
      }
    }
    return removed > 0 ? 0 : -1;
  }

  // Calls `visit` with every entry, oldest first; the queue stays as it was.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (int i = 0; i < count_; ++i) visit(*items_[(head_ + i) % capacity_]);
  }

  bool IsFull() const { return count_ == capacity_; }
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }

 private:
  std::unique_ptr<T*[]> items_;
  int capacity_;
  int count_ = 0;
  int head_ = 0;
  int tail_ = 0;
};

}  // namespace rc
