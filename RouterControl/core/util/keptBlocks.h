#pragma once
// Freed blocks of one size kept for the next allocation of that size, for a class whose objects
// are made and freed again and again on the way of every take: a heap allocation and its free
// cost far more than a block handed over under the board's own lock. Up to `kKeep` blocks are
// kept; a block of another size (a derived class) and one beyond them go to the heap. Under the
// address sanitizer every block goes to the heap and back, so that one used after it was freed
// is found.
//
// A class keeps its blocks in one instance made on first use and never destroyed (an object may
// be freed as the program ends), from its own operator new and delete.

#include <cstddef>
#include <new>

#include "RouterControl/host/addressSanitizer.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

template <std::size_t kBytes, int kKeep>
class KeptBlocks {
 public:
  KeptBlocks() = default;
  ~KeptBlocks() {
    rtos::LockGuard lock(mutex_);
    while (count_ > 0) ::operator delete(blocks_[--count_]);
  }
  KeptBlocks(const KeptBlocks&) = delete;
  KeptBlocks& operator=(const KeptBlocks&) = delete;

  void* Allocate(std::size_t size) {
    if (kKeeps && size == kBytes) {
      rtos::LockGuard lock(mutex_);
      if (count_ > 0)
        return blocks_[--count_];
    }
    return ::operator new(size);
  }

  void Free(void* block, std::size_t size) noexcept {
    if (block == nullptr)
      return;
    if (kKeeps && size == kBytes) {
      rtos::LockGuard lock(mutex_);
      if (count_ < kKeep) {
        blocks_[count_++] = block;
        return;
      }
    }
    ::operator delete(block);
  }

 private:
#ifdef RC_ADDRESS_SANITIZER
  static constexpr bool kKeeps = false;
#else
  static constexpr bool kKeeps = true;
#endif
  rtos::Mutex mutex_;
  int count_ GUARDED_BY(mutex_) = 0;
  void* blocks_[kKeep] GUARDED_BY(mutex_) = {};
};

}  // namespace rc
