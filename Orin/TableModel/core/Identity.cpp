#include "Orin/TableModel/core/Identity.h"

#include <atomic>
#include <stdexcept>

namespace orin::model {

int32_t NextIdentity() {
  static std::atomic<int64_t> next{1};
  const int64_t id = next.fetch_add(1, std::memory_order_relaxed);
  // 2^31-1 objects in one run would exhaust the positive numbers; rather than
  // hand out a number twice, refuse.
  if (id > INT32_MAX) throw std::overflow_error("object identity numbers exhausted");
  return static_cast<int32_t>(id);
}

}  // namespace orin::model
