#include "Orin/Common/RowIdentity.h"

#include <atomic>
#include <stdexcept>

namespace orin::common {

namespace {
// Starts at 4: a level's row id shares the property-id space with the small
// property ids 0 to 3 of the rows that address levels by id.
std::atomic<std::int64_t> nextIdentity{4};
}  // namespace

RowIdentity::RowIdentity() {
  auto next = nextIdentity.fetch_add(1);
  // Two thousand million objects in one run would wrap; never hand out a number twice.
  if (next > INT32_MAX)
    throw std::overflow_error("object identities exhausted");
  value_ = static_cast<std::int32_t>(next);
}

}  // namespace orin::common
