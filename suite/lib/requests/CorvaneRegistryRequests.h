#pragma once
// The requests of the configuration server's installation settings (ICorvaneRegistry).
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "suite/schema/setup.capnp.h"

namespace suite::requests {

struct CorvaneRegistryRequests {
  static auto RootPath(schema::ICorvaneRegistry::Client& c) { return c.getRootPathRequest().send(); }
  static auto RebootPort(schema::ICorvaneRegistry::Client& c) { return c.getRebootPortRequest().send(); }
};

}  // namespace suite::requests
