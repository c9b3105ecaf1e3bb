#pragma once
// A counter that tasks count and a shell command shows while they run. Each count is a relaxed
// atomic: a show needs every count whole, not in step with the others or with the data it
// counts, so no order is paid for. A copy holds the counts as they were when it was made.

#include <atomic>
#include <cstdint>

namespace rc {

class ShownCount {
 public:
  constexpr ShownCount(std::uint32_t value = 0) noexcept : value_(value) {}
  ShownCount(const ShownCount& other) noexcept : value_(other.Get()) {}
  ShownCount& operator=(const ShownCount& other) noexcept {
    value_.store(other.Get(), std::memory_order_relaxed);
    return *this;
  }
  // The count after this one.
  std::uint32_t operator++() noexcept { return value_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ShownCount& operator+=(std::uint32_t n) noexcept {
    value_.fetch_add(n, std::memory_order_relaxed);
    return *this;
  }
  std::uint32_t Get() const noexcept { return value_.load(std::memory_order_relaxed); }
  operator std::uint32_t() const noexcept { return Get(); }

 private:
  std::atomic<std::uint32_t> value_;
};

}  // namespace rc
