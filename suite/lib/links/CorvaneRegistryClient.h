#pragma once
// A server's client of the configuration server's installation settings (ICorvaneRegistry).

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/setup.capnp.h"

namespace suite::links {

class CorvaneRegistryClient : public AsyncLink<schema::ICorvaneRegistry> {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component, and the same call of a client of the interface.
  static auto RootPath(Client& c) { return c.getRootPathRequest().send(); }
  auto RootPath() { return RootPath(client()); }
  static auto RebootPort(Client& c) { return c.getRebootPortRequest().send(); }
  auto RebootPort() { return RebootPort(client()); }
};

}  // namespace suite::links
