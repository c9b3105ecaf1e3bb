#pragma once
// A binary min-heap of object pointers, earliest first, with a capacity fixed at
// construction. Entries are ordered by the objects they point to (T's <, <= and ==). It
// never allocates after construction and never owns the objects. Not locked.

#include <algorithm>
#include <memory>
#include <new>

namespace rc {

template <typename T>
class Heap {
 public:
  // `n` slots; when they cannot be allocated the capacity is 0 and every Insert fails.
  explicit Heap(int n) : array_(n > 0 ? new (std::nothrow) T*[n]() : nullptr), capacity_(array_ ? n : 0) {}

  // The same entries in a new slot array of the same capacity.
  Heap(const Heap& other) : Heap(other.capacity_) {
    if (capacity_ == 0)
      return;
    std::copy_n(other.array_.get(), other.capacity_, array_.get());
    count_ = other.count_;
    lastMatch_ = other.lastMatch_;
  }
  Heap& operator=(const Heap&) = delete;

  // 0, or -1 when full.
  int Insert(T* item) {
    if (count_ == capacity_)
      return -1;
    array_[count_] = item;
    PercolateUp(count_++);
    return 0;
  }

  // Takes out the earliest entry; null when empty.
  T* Remove() {
    if (count_ == 0)
      return nullptr;
    T* earliest = array_[0];
    if (earliest == lastMatch_)
      lastMatch_ = nullptr;
    --count_;
    if (count_ > 0) {
      array_[0] = array_[count_];
      TrickleDown();
    }
    array_[count_] = nullptr;
    return earliest;
  }

  // An entry equal to `key`, or null. The entry found last time is tried first.
  T* FindMatch(const T* key) {
    if (lastMatch_ != nullptr && *lastMatch_ == *key)
      return lastMatch_;
    for (int i = 0; i < count_; ++i) {
      if (*array_[i] == *key)
        return lastMatch_ = array_[i];
    }
    return nullptr;
  }

  // The earliest entry, or null when empty.
  T* Earliest() const { return count_ > 0 ? array_[0] : nullptr; }
  // Entry `i` in array order (0 is the earliest); for walking a copy.
  T* At(int i) const { return i >= 0 && i < count_ ? array_[i] : nullptr; }
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }

 private:
  void PercolateUp(int i) {
    T* item = array_[i];
    while (i > 0 && *item < *array_[(i - 1) / 2]) {
      array_[i] = array_[(i - 1) / 2];
      i = (i - 1) / 2;
    }
    array_[i] = item;
  }

  void TrickleDown() {
    T* item = array_[0];
    int i = 0;
    while (2 * i + 1 < count_) {
      int child = 2 * i + 1;
      if (child + 1 < count_ && *array_[child + 1] < *array_[child])
        ++child;
      if (!(*array_[child] <= *item))
        break;
      array_[i] = array_[child];
      i = child;
    }
    array_[i] = item;
  }

  std::unique_ptr<T*[]> array_;
  int capacity_;
  int count_ = 0;
  T* lastMatch_ = nullptr;
};

}  // namespace rc
