#include "Orin/Common/RowIdentity.h"

#include <atomic>
#include <stdexcept>

namespace orin::common {

namespace {
// Starts at 65536: every identity is then above 3 (a level's row id shares the
// property-id space with the small property ids 0 to 3) and reads as a row
// wherever a number of 65536 or more is taken for one, so lists keyed by
// identity need no negated keys to keep rows apart from small ids.
std::atomic<std::int64_t> nextIdentity{65536};
}  // namespace

RowIdentity::RowIdentity() {
  auto next = nextIdentity.fetch_add(1);
  // Two thousand million objects in one run would wrap; never hand out a number twice.
  if (next > INT32_MAX)
    throw std::overflow_error("object identities exhausted");
  value_ = static_cast<std::int32_t>(next);
}

}  // namespace orin::common
