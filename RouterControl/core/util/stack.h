#pragma once
// A last-in first-out stack of object pointers with a capacity fixed at construction. It
// never allocates afterwards and never owns the objects. Not locked: its owner guards it.

#include <memory>
#include <new>

namespace rc {

template <typename T>
class Stack {
 public:
  // `n` slots; when they cannot be allocated the capacity is 0 and every Push fails.
  explicit Stack(int n) : base_(n > 0 ? new (std::nothrow) T*[n] : nullptr), capacity_(base_ ? n : 0) {}

  // 0, or -1 when full.
  int Push(T* item) {
    if (top_ == capacity_)
      return -1;
    base_[top_++] = item;
    return 0;
  }

  // The newest entry, or null when empty.
  T* Pop() { return top_ == 0 ? nullptr : base_[--top_]; }

  int Count() const { return top_; }
  int Capacity() const { return capacity_; }

 private:
  std::unique_ptr<T*[]> base_;
  int capacity_;
  int top_ = 0;  // the slot the next entry goes to
};

}  // namespace rc
