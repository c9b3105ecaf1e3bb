#pragma once
// The status view of one switch record: the switch request and the response that tells
// the requester what became of it.

#include <cstdint>

#include "RouterControl/core/records/routerSwitch.h"

namespace rc {

class RouterStatus : public RouterSwitch {
 public:
  virtual void SetResponse(std::uint16_t response) = 0;
  virtual std::uint16_t GetResponse() const = 0;
};

}  // namespace rc
