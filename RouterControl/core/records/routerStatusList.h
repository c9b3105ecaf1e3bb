#pragma once
// The status view of a switch list: what the observers that answer the requester read.

#include <cstdint>

#include "RouterControl/core/records/routerSwitchList.h"

namespace rc {

class RouterStatusList : public RouterSwitchList {
 public:
  // True until some stage reported an error response for an entry.
  virtual bool AllResponsesOk() const = 0;
  // The list's fixed position in the pool, 0 to 299; -1 for a list built outside it.
  virtual std::int32_t GetIndex() const = 0;
  // An observer that held the list releases it.
  virtual void DoneWithList() = 0;
};

}  // namespace rc
