#pragma once
// What every notification list of a server shares (NotificationList.h, OneShotList.h): the
// process's cookies, the count of its live subscriptions, and the ask for a sink's lane.

#include <capnp/capability.h>
#include <capnp/schema.h>
#include <kj/async.h>
#include <kj/function.h>

#include <cstddef>
#include <cstdint>

namespace platform::com {

// What every notification list shares: the process-wide cookie counter (the first
// cookie is 0) and the count of live subscriptions of all lists, for `comtool ps`.
class NotificationListBase {
 public:
  static std::uint32_t nextCookie();
  static std::size_t liveSubscriptions();

 protected:
  NotificationListBase();
  ~NotificationListBase();
  virtual std::size_t liveCount() const = 0;
  // Asks `sink` to offer itself on the lane of the connection it came by (Lane.h); `found` gets
  // it there, once offered.
  static kj::Promise<void> askForLane(capnp::Capability::Client sink, capnp::InterfaceSchema schema,
                                      kj::Function<void(capnp::Capability::Client)> found);
};

}  // namespace platform::com
