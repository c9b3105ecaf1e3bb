#include "Orin/Common/RowIdentity.h"

#include <atomic>
#include <stdexcept>

namespace orin::common {

namespace {
std::atomic<std::int64_t> nextIdentity{1};
}

RowIdentity::RowIdentity() {
  auto next = nextIdentity.fetch_add(1);
  // Two thousand million objects in one run would wrap; never hand out a number twice.
  if (next > INT32_MAX) throw std::overflow_error("object identities exhausted");
  value_ = static_cast<std::int32_t>(next);
}

}  // namespace orin::common
