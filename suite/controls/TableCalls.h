#pragma once
// One question to a table component of the configuration server: `send(client)` builds
// and sends the request, `read(response)` gives the answer. A failure raises the server's
// text (ServerLink). Texts come back without their terminating NUL.

#include <string>
#include <utility>

#include <capnp/blob.h>

#include "suite/controls/ServerLink.h"

namespace suite::controls {

template <typename T, typename I, typename Send, typename Read>
T Ask(ServerLink<I>& link, const std::string& ownText, Send&& send, Read&& read) {
  T value{};
  link.call(ownText, std::forward<Send>(send), [&](auto& r) { value = read(r); });
  return value;
}

inline std::string TextOf(capnp::Text::Reader text) {
  return std::string(text.cStr());
}

// The Boolean of a table's 8-bit flag.
inline bool FlagOf(std::uint8_t flag) {
  return flag != 0;
}

}  // namespace suite::controls
