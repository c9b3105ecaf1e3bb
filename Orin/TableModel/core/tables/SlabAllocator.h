#pragma once

// Memory for the object model's many small objects of one kind: rows with their cells,
// reference links and the tables' entries. A large import makes hundreds of thousands of
// them; the general heap gives each its own header and scatters them over whatever it has
// free, so that making one costs cache misses in the heap's own bookkeeping. Here each size
// is carved in order from slabs of 16 KiB, so that the objects a walk meets one after the
// other lie one after the other. Slabs are cut eight at a time from one heap block, which goes
// back to the heap when the last block of its slabs does; blocks are not handed out again
// before that.
//
// Safe from any thread: a thread carves from slabs of its own, and a block may be given back
// by any thread. Blocks larger than 1 KiB come from the general heap. Under AddressSanitizer
// every block comes from the general heap, so that a use after release is still caught.

#include <cstddef>

namespace orin::model::slab {

// Whether blocks come from slabs (not under AddressSanitizer).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCarves = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kCarves = false;
#else
inline constexpr bool kCarves = true;
#endif
#else
inline constexpr bool kCarves = true;
#endif

// `bytes` of memory aligned to 16; never nullptr (throws std::bad_alloc).
void* Allocate(std::size_t bytes);
// Gives back a block from Allocate with the same `bytes`.
void Release(void* block, std::size_t bytes) noexcept;
// How many slabs the process holds now (for tests).
std::size_t SlabsHeld() noexcept;

// The standard allocator interface over Allocate and Release.
template <class T>
struct Allocator {
  using value_type = T;
  static_assert(alignof(T) <= 16, "slab blocks are aligned to 16");
  Allocator() noexcept = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { Release(block, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace orin::model::slab
