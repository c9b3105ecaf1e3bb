#include "suite/lib/ids/IdTable.h"

#include <strings.h>

namespace suite::ids {

std::optional<Entry> FindId(std::string_view guid) {
  if (guid.size() != Guid::kLength)
    return std::nullopt;
  for (const auto& e : kIdTable)
    if (::strncasecmp(e.id->text(), guid.data(), Guid::kLength) == 0)
      return e;
  return std::nullopt;
}

}  // namespace suite::ids
