#include "Orin/TableModel/core/tables/SlabAllocator.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace orin::model::slab {
namespace {


constexpr std::size_t kSlabBytes = 16384;  // also a slab's alignment, so that a block finds its slab
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kSizes = kLargest / kGrain;
// Slabs are cut from runs of 8, taken from the heap unaligned: the heap's own aligned blocks
// each leave an unused gap as long as the alignment before them.
constexpr std::size_t kSlabsPerRun = 8;
constexpr std::size_t kRunBytes = (kSlabsPerRun + 1) * kSlabBytes;

struct Run {
  void* memory = nullptr;
  // Slabs cut and not yet given back, plus one while a thread still cuts from it.
  std::atomic<std::size_t> holds{1};
  char* next = nullptr;
  char* end = nullptr;
};

// The head of a slab; its blocks follow it.
struct Slab {
  // Blocks handed out and not yet given back, plus one while a thread still carves from it.
  std::atomic<std::size_t> holds{1};
  Run* run;
  char* next;
  char* end;
};
constexpr std::size_t kHead = (sizeof(Slab) + kGrain - 1) / kGrain * kGrain;

std::atomic<std::size_t> slabs{0};

void DropRun(Run* run) noexcept {
  if (run->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    ::operator delete(run->memory);
    delete run;
  }
}

void Drop(Slab* slab) noexcept {
  if (slab->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    slabs.fetch_sub(1, std::memory_order_relaxed);
    Run* run = slab->run;
    slab->~Slab();
    DropRun(run);
  }
}

// The run each thread cuts its slabs from. Plain pointers, so that they stay usable while the
// thread's other objects are destroyed; the closer below lets them go.
thread_local Run* cutting = nullptr;
thread_local Slab* carving[kSizes] = {};
thread_local bool closed = false;

struct Closer {
  Closer() = default;
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;
  ~Closer() {
    closed = true;
    for (auto*& slab : carving) {
      if (slab)
        Drop(std::exchange(slab, nullptr));
    }
    if (cutting)
      DropRun(std::exchange(cutting, nullptr));
  }
};
thread_local Closer closer;

Slab* NewSlab() {
  if (!cutting || cutting->next == cutting->end) {
    auto run = std::make_unique<Run>();
    run->memory = ::operator new(kRunBytes);
    const auto at = reinterpret_cast<std::uintptr_t>(run->memory);
    run->next = static_cast<char*>(run->memory) + ((kSlabBytes - at % kSlabBytes) % kSlabBytes);
    run->end = run->next + kSlabsPerRun * kSlabBytes;
    if (cutting)
      DropRun(cutting);
    cutting = run.release();
  }
  char* memory = cutting->next;
  cutting->next += kSlabBytes;
  cutting->holds.fetch_add(1, std::memory_order_relaxed);
  auto* slab = new (memory) Slab;
  slab->run = cutting;
  slab->next = memory + kHead;
  slab->end = memory + kSlabBytes;
  slabs.fetch_add(1, std::memory_order_relaxed);
  if (closed)
    DropRun(std::exchange(cutting, nullptr));  // the thread is ending: it keeps no run
  return slab;
}

}  // namespace

void* Allocate(std::size_t bytes) {
  if (!kCarves || bytes == 0 || bytes > kLargest)
    return ::operator new(bytes);
  const std::size_t size = (bytes + kGrain - 1) / kGrain * kGrain;
  Slab*& slab = carving[size / kGrain - 1];
  if (!slab || static_cast<std::size_t>(slab->end - slab->next) < size) {
    if (slab)
      Drop(std::exchange(slab, nullptr));
    Slab* fresh = NewSlab();
    if (closed) {
      // The thread is ending: the slab serves this one block and goes with it.
      fresh->next += size;
      return fresh->next - size;
    }
    (void)&closer;  // lets the thread's slabs go when it ends
    slab = fresh;
  }
  void* block = slab->next;
  slab->next += size;
  slab->holds.fetch_add(1, std::memory_order_relaxed);
  return block;
}

std::size_t SlabsHeld() noexcept {
  return slabs.load(std::memory_order_relaxed);
}

void Release(void* block, std::size_t bytes) noexcept {
  if (!kCarves || bytes == 0 || bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  const auto at = reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t{kSlabBytes} - 1);
  Drop(reinterpret_cast<Slab*>(at));
}

}  // namespace orin::model::slab
