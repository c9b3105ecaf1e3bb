// The cookies and the live subscriptions every notification list of the process shares.
#include "platform/com/server/NotificationListBase.h"

#include <atomic>
#include <set>

#include "platform/com/lane/Lane.h"

namespace platform::com {

namespace {
std::atomic<std::uint32_t> cookieCounter{0};
// The lists of the process; touched on the server's loop only.
std::set<const NotificationListBase*>& lists() {
  static std::set<const NotificationListBase*> all;
  return all;
}
}  // namespace

std::uint32_t NotificationListBase::nextCookie() {
  return cookieCounter.fetch_add(1);
}

NotificationListBase::NotificationListBase() {
  lists().insert(this);
}

NotificationListBase::~NotificationListBase() {
  lists().erase(this);
}

kj::Promise<void> NotificationListBase::askForLane(capnp::Capability::Client sink, capnp::InterfaceSchema schema,
                                                   kj::Function<void(capnp::Capability::Client)> found) {
  return detail::laneSinkOf(kj::mv(sink), schema)
      .then([found = kj::mv(found)](kj::Maybe<capnp::Capability::Client> lane) mutable {
        KJ_IF_MAYBE (l, lane) {
          found(kj::mv(*l));
        }
      });
}

std::size_t NotificationListBase::liveSubscriptions() {
  std::size_t n = 0;
  for (auto* l : lists()) n += l->liveCount();
  return n;
}

}  // namespace platform::com
