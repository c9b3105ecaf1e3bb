#pragma once
// The requests of the control center (ICommandDeck): its subscription to the set changes, named
// by a description, and its word that it is ready for a change.
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include <kj/string.h>

#include "platform/com/schema/com.capnp.h"
#include "suite/schema/commanddeck.capnp.h"

namespace suite::requests {

struct CommandDeckRequests {
  using Notify = platform::com::schema::Unknown::Client;

  // The description goes with its size counted with its NUL (at most 65535).
  static auto StartNotify(schema::ICommandDeck::Client& c, Notify sink, kj::StringPtr description) {
    auto r = c.startNotifyRequest();
    r.setNotifyIface(kj::mv(sink));
    r.setDescriptionSize(static_cast<std::uint16_t>(description.size() < 0xFFFF ? description.size() + 1 : 0xFFFF));
    r.setDescription(description);
    return r;
  }
  static auto StopNotify(schema::ICommandDeck::Client& c, std::int32_t cookie) {
    auto r = c.stopNotifyRequest();
    r.setCookie(cookie);
    return r;
  }
  static auto ReadyForConfigChange(schema::ICommandDeck::Client& c, std::int32_t cookie) {
    auto r = c.readyForConfigChangeRequest();
    r.setCookie(cookie);
    return r;
  }
};

}  // namespace suite::requests
