#include "RouterControl/core/storyboard/xptPort.h"

#include "RouterControl/core/storyboard/portCapacityProvider.h"

namespace rc {

std::atomic<int> XptPort::typeId{-1};

XptPort::XptPort() {
  PortCapacityProvider::RegisterOnce(typeId, &CreateXptPort);
}

}  // namespace rc
