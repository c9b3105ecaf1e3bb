#pragma once

// A count that moves on whenever a cell of any row or table is written or cleared and whenever a
// table gains, loses or reorders rows. An index derived from tables compares it with the count it
// was built at: while it is unchanged, nothing the index was built from has changed.

#include <atomic>
#include <cstdint>

namespace orin::model {

namespace detail {
inline std::atomic<uint64_t> contentGeneration{1};
}

inline uint64_t ContentGeneration() {
  return detail::contentGeneration.load(std::memory_order_relaxed);
}

inline void ContentChanged() {
  detail::contentGeneration.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace orin::model
