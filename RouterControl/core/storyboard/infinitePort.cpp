#include "RouterControl/core/storyboard/infinitePort.h"

#include "RouterControl/core/storyboard/portCapacityProvider.h"

namespace rc {

std::atomic<int> InfinitePort::typeId{-1};

InfinitePort::InfinitePort() {
  PortCapacityProvider::RegisterOnce(typeId, &CreateInfinitePort);
}

}  // namespace rc
