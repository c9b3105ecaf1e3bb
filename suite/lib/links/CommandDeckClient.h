#pragma once
// A server's client of the control center (ICommandDeck): its subscription to the set changes, named by a
// description, and its word that it is ready for a change.

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/CommandDeckRequests.h"

namespace suite::links {

class CommandDeckClient : public AsyncLink<schema::ICommandDeck>, public requests::CommandDeckRequests {
 public:
  using AsyncLink::AsyncLink;

  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (CommandDeckRequests::Name(client, ...)).
  using CommandDeckRequests::ReadyForConfigChange;
  using CommandDeckRequests::StartNotify;
  using CommandDeckRequests::StopNotify;
  auto StopNotify(std::int32_t cookie) { return StopNotify(client(), cookie).send(); }
  auto ReadyForConfigChange(std::int32_t cookie) { return ReadyForConfigChange(client(), cookie).send(); }
  auto StartNotify(Notify sink, kj::StringPtr description) {
    return StartNotify(client(), kj::mv(sink), description).send();
  }
};

}  // namespace suite::links
