#pragma once
// A server's client of the control center (ICommandDeck): its subscription to the set changes, named by a
// description, and its word that it is ready for a change.

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/commanddeck.capnp.h"

namespace suite::links {

class CommandDeckClient : public AsyncLink<schema::ICommandDeck> {
 public:
  using AsyncLink::AsyncLink;
  using Notify = platform::com::schema::Unknown::Client;

  // Each call of the link's component, and the same call of a client of the interface.
  static auto StopNotify(Client& c, std::int32_t cookie) {
    auto r = c.stopNotifyRequest();
    r.setCookie(cookie);
    return r.send();
  }
  auto StopNotify(std::int32_t cookie) { return StopNotify(client(), cookie); }
  static auto ReadyForConfigChange(Client& c, std::int32_t cookie) {
    auto r = c.readyForConfigChangeRequest();
    r.setCookie(cookie);
    return r.send();
  }
  auto ReadyForConfigChange(std::int32_t cookie) { return ReadyForConfigChange(client(), cookie); }
  // The description goes with its size counted with its NUL.
  static auto StartNotify(Client& c, Notify sink, kj::StringPtr description) {
    auto r = c.startNotifyRequest();
    r.setNotifyIface(kj::mv(sink));
    r.setDescriptionSize(static_cast<std::uint16_t>(description.size() + 1));
    r.setDescription(description);
    return r.send();
  }
  auto StartNotify(Notify sink, kj::StringPtr description) { return StartNotify(client(), kj::mv(sink), description); }
};

}  // namespace suite::links
