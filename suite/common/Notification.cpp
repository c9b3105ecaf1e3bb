#include "suite/common/Notification.h"

#include "suite/common/Failure.h"

namespace suite::common {

std::string SinkQueryFailure() {
  return ConditionText("SUCCEEDED(rawInterface->QueryInterface(iType,(void **)&notify_iface))", nullptr);
}

}  // namespace suite::common
