#pragma once
// Stand-alone status records for callers outside the pool.

#include "RouterControl/core/records/rcData.h"

namespace rc {

class RCDataFactory {
 public:
  // A new zeroed record; the caller owns it and deletes it.
  static RouterStatus* CreateRouterStatus() { return new RCData; }
};

}  // namespace rc
