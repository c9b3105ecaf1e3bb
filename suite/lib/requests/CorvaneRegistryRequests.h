#pragma once
// The requests of the configuration server's installation settings (ICorvaneRegistry).
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "suite/schema/setup.capnp.h"

namespace suite::requests {

struct CorvaneRegistryRequests {
  static auto RootPath(schema::ICorvaneRegistry::Client& c) { return c.getRootPathRequest(); }
  static auto RebootPort(schema::ICorvaneRegistry::Client& c) { return c.getRebootPortRequest(); }
};

}  // namespace suite::requests
