#include "suite/lib/common/InterfaceIds.h"

#include <strings.h>

namespace suite::common {

std::optional<InterfaceId> FindInterface(std::uint64_t iid) {
  for (const auto& i : kInterfaceIds)
    if (i.iid == iid)
      return i;
  return std::nullopt;
}

std::optional<InterfaceId> FindInterface(std::string_view guid) {
  for (const auto& i : kInterfaceIds)
    if (i.guid.size() == guid.size() && ::strncasecmp(i.guid.data(), guid.data(), guid.size()) == 0)
      return i;
  return std::nullopt;
}

}  // namespace suite::common
