#pragma once
// The calls of the table controls on the configuration server's table components, through
// the client kit's link (a failure raises the server's text). Texts come back without their
// terminating NUL.

#include <cstdint>
#include <string>
#include <utility>

#include <capnp/blob.h>

#include "suite/lib/clientkit/ServerLink.h"

namespace suite::controls {

using clientkit::Ask;

inline std::string TextOf(capnp::Text::Reader text) {
  return std::string(text.cStr());
}

// The Boolean of a table's 8-bit flag.
inline bool FlagOf(std::uint8_t flag) {
  return flag != 0;
}

// Loads the set named `name` into a new component of the link's class and, once it has
// loaded, makes that the link's component; a name the active set lacks raises the server's
// text and the link keeps the set it had.
template <typename I>
void LoadSet(clientkit::ServerLink<I>& link, const std::string& name, const std::string& ownText) {
  clientkit::ServerLink<I> fresh(link.progId(), link.serverName());
  fresh.call(
      ownText,
      [&](auto& c) {
        auto q = c.openSetRequest();
        q.setNameLength(static_cast<std::uint16_t>(name.size() + 1));
        q.setSetName(name);
        return q;
      },
      [](auto&) {});
  link = std::move(fresh);
}

}  // namespace suite::controls
