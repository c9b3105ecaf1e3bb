#pragma once
// Growable array of the suite. Capacity grows in multiples of the grow step; taking
// an element at an index makes the array that long, new elements value-initialised.
// Made with needLock, resizing takes the writer side of its CvRWLock; made without,
// its owner serialises every use.

#include "suite/lib/CorvaneSocket/util/CvCheck.h"
#include "suite/lib/CorvaneSocket/util/CvRWLock.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace suite::socket {

template <typename T>
class CvArray {
 public:
  CvArray(int size, int growStep, bool needLock = false) : gb_(growStep) {
    cvCheck(gb_ != 0, "gb");
    if (needLock) {
      lock_ = std::make_unique<std::mutex>();
      rwLock_ = std::make_unique<CvRWLock>();
    }
    data_.resize(static_cast<std::size_t>(gb_));
    if (size > gb_)
      SetCapacity(size);
    size_ = size;
  }
  CvArray(const CvArray&) = delete;
  CvArray& operator=(const CvArray&) = delete;

  T& ElementAt(int index) {
    if (index >= GetCapacity()) {
      SetCapacity(index + 1);
      size_ = index + 1;
    } else if (index >= size_) {
      size_ = index + 1;
    }
    return data_[static_cast<std::size_t>(index)];
  }
  int GetSize() const { return size_; }
  int GetCapacity() const { return static_cast<int>(data_.size()); }

  // Capacity `c` rounded up to a multiple of the grow step; the size is cut to fit.
  void SetCapacity(int c) {
    CvWriteGuard guard(rwLock_.get());
    const int capacity = c == 0 ? gb_ : (c + gb_ - 1) / gb_ * gb_;
    std::vector<T> grown(static_cast<std::size_t>(capacity));
    const int kept = std::min(capacity, GetCapacity());
    std::move(data_.begin(), data_.begin() + kept, grown.begin());
    data_ = std::move(grown);
    size_ = std::min(size_, capacity);
  }
  void RemoveAll() {
    CvWriteGuard guard(rwLock_.get());
    data_.clear();
    data_.shrink_to_fit();
    size_ = 0;
  }

 private:
  int gb_;
  std::unique_ptr<std::mutex> lock_;
  std::unique_ptr<CvRWLock> rwLock_;
  std::vector<T> data_;
  int size_ = 0;
};

}  // namespace suite::socket
